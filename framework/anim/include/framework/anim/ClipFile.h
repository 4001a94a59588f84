// ClipFile.h — the stored form of frame animation clips, in the framework's JSON asset format (the one of
// render/AssetFile.h): keys are the field names in declaration order, every key but "kind" may be left out
// and then takes its default, enumerations are their names, references a path or null.
//
//   { "kind": "qzSpriteAnimationClip", "name": "walk", "wrapMode": "Loop", "stopAction": "DoNothing",
//     "frameRate_": 12, "frameInfos": [ { "textureInfo": "atlas/hero/walk0", "frames": 2 }, ... ],
//     "eventInfos": [ { "frame": 3, "methodName": "OnStep", "paramType": "Int", "stringParam": "",
//                       "floatParam": 0, "intParam": 5, "objectParam": null,
//                       "msgOptions": "RequireReceiver" } ],
//     "speed": 1 }
//
// Enumerations may also be given by their stored numbers: wrapMode Default 0, Once 1, Loop 2, PingPong 4,
// ClampForever 8; stopAction 0–3; paramType 0–5; msgOptions RequireReceiver 0, DontRequireReceiver 1.
// frameRate_ is at least 1 and is rounded to a whole number as the frameRate property does; frames are
// never negative. Events are kept sorted by frame as they are read (AddEvent).
//
// Failures: a file that cannot be read, is not JSON, or has an unknown key, a value of the wrong type or
// out of range is rejected with one error line naming the file and the field; nothing is returned. A
// reference that does not resolve logs an error naming the file and the field and stays none; the rest
// loads.
#pragma once

#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineObject.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace qz2D {

// Turns paths in a file into loaded assets; a missing function, or one answering none, leaves the
// reference none.
struct ClipResolver {
    std::function<qzTextureInfo*(std::string_view path)> textureInfo;
    std::function<engine::EngineObject*(std::string_view path)> object;

    // Regions and objects through the world's resources (the world must outlive the resolver).
    static ClipResolver fromWorld(const engine::World& world);
};

// Turns references back into paths when writing. Regions default to "<atlas name>/<region name>" (the
// region's name alone outside an atlas), objects to their names.
struct ClipPaths {
    std::function<std::string(const qzTextureInfo&)> textureInfo;
    std::function<std::string(const engine::EngineObject&)> object;
};

// `fileName` names the source in error lines.
std::unique_ptr<qzSpriteAnimationClip> parseClip(std::string_view text, std::string_view fileName,
                                                 const ClipResolver& resolver);
std::unique_ptr<qzSpriteAnimationClip> loadClipFile(const std::filesystem::path& file,
                                                    const ClipResolver& resolver);

// The stored form, indented, keys in declaration order. Dead references are written as null.
std::string clipToJson(const qzSpriteAnimationClip& clip, const ClipPaths& paths = {});
// Writes the stored form to a file; false (with an error line) when it cannot be written.
bool saveClipFile(const qzSpriteAnimationClip& clip, const std::filesystem::path& file,
                  const ClipPaths& paths = {});

} // namespace qz2D
