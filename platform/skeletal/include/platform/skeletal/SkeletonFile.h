// SkeletonFile.h — the stored form of a skeleton, in the framework's JSON asset format (as clip and
// atlas files: every key but "kind" may be left out and takes its default; unknown keys are refused).
//
//   { "kind": "Skeleton",
//     "atlas": "atlas/runner",                                   // where the frames are
//     "bones": [ { "name": "root" },
//                { "name": "body", "parent": "root", "position": [0, 2], "rotation": 0, "scale": [1, 1] } ],
//     "attachments": [ { "name": "Body", "bone": "body", "frame": "heart_body", "position": [0, 0],
//                        "rotation": 0, "scale": [1, 1], "color": [1, 1, 1, 1], "depth": 2 } ],
//     "clips": [ { "name": "calm", "duration": 1, "loop": false,
//                  "bones": { "body": { "scale": [ { "time": 0, "value": [1, 1] },
//                                                  { "time": 0.1, "value": [1.1, 1.1], "curve": "Smooth" } ],
//                                       "rotation": [ { "time": 0, "value": 5 } ],
//                                       "translation": [ { "time": 0, "value": [0, 1] } ] } },
//                  "events": [ { "time": 0, "name": "beat" } ] } ] }
//
// Rules: bone names are unique and a bone's parent is listed before it; an attachment's bone and every
// keyed bone exist; clip names are unique; a duration is above 0; key and event times lie within
// [0, duration] and keys come in increasing time; a channel has at least one key; every attachment's
// frame is in the atlas. A file that breaks one is refused with one error line
// `<file>: field "<field>": <problem>` (the field's path from the top, e.g.
// clips[1].bones.body.scale[2].time), as are files that cannot be read or are not JSON; nothing is returned
// for them.
//
// registerSkeletonFolder gives the world every "<folder>/<sub>/<stem>.json" as "skeletal/<sub>/<stem>",
// its atlas found among the world's resources, so the atlases must be registered first. The world owns
// the skeletons. A missing folder logs an error; a refused file is skipped and the rest register.
#pragma once

#include "platform/skeletal/SkeletonData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
}

namespace skeletal {

// The folder of the built assets that holds the skeletons, and the resource path prefix they get.
inline constexpr std::string_view kSkeletonFolder = "skeletal";
inline constexpr std::string_view kSkeletonPathPrefix = "skeletal/";

// Finds an atlas by its resource path; none refuses the file.
using AtlasResolver = std::function<qz2D::qzAtlas*(std::string_view path)>;
AtlasResolver atlasesOf(const engine::World& world);

// `fileName` names the source in error lines. A file without attachments needs no atlas.
std::unique_ptr<SkeletonData> parseSkeleton(std::string_view text, std::string_view fileName,
                                            const AtlasResolver& atlases);
std::unique_ptr<SkeletonData> loadSkeletonFile(const std::filesystem::path& file,
                                               const AtlasResolver& atlases);

// Answers how many skeletons registered.
int registerSkeletonFolder(engine::World& world, const std::filesystem::path& folder);

} // namespace skeletal
