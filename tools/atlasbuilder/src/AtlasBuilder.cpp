// AtlasBuilder.cpp — rendering, trimming and dicing the frames, packing their pictures into one page,
// bleeding the edges, and writing and reading the atlas files.
#include "tools/atlasbuilder/AtlasBuilder.h"

#include "framework/render/DiceEnumerator.h"
#include "framework/render/qzTextureUtility.h"
#include "platform/engine/Files.h"
#include "platform/engine/Png.h"
#include "tools/atlasbuilder/AtlasSettings.h"
#include "tools/atlasbuilder/MaxRectsPacker.h"
#include "tools/atlasbuilder/SvgRaster.h"

#include <algorithm>
#include <system_error>

namespace tools {
namespace {

namespace fs = std::filesystem;
using qz2D::qzTextureInfo;
using qz2D::qzTextureUtility;

// Turns a folder of SVG frames into a packed page with its atlas data, and writes and reads back
// the result. buildAtlas gathers the frames and their settings, and addFrame renders each frame
// and cuts it into pieces. The pieces are then packed together, copied onto the page and bled
// before the regions are filled in from the same placements. Pieces, pack items, placements and
// stored blocks run in parallel, so one index must mean the same picture in all of them. Writing
// and loading are joined by the file stem, from which the texture's name is also made.
constexpr int kTrimThreshold = 1; // alpha at or above which a texel is kept

// A block of texels, bottom-left corner and size.
struct Block {
    int x = 0, y = 0, width = 0, height = 0;
    engine::Rect rect() const { return {float(x), float(y), float(width), float(height)}; }
};

// The opaque part of `area` of the image; empty (zero size) when there is none.
Block trimmed(const engine::Texture2D& image, const Block& area) {
    // The area goes in and the result comes back in whole-image coordinates, so a dice cell's kept
    // block can be compared directly with the cell itself.
    const engine::Rect r = qzTextureUtility::GetTrimTextureRect(image, kTrimThreshold, area.rect());
    // Either side at zero counts as empty and both are then zeroed, which is why callers test the
    // width alone.
    if (r.width <= 0 || r.height <= 0)
        return {area.x, area.y, 0, 0};
    return {int(r.x), int(r.y), int(r.width), int(r.height)};
}

// One picture to pack: a block of a frame's image, the whole trimmed frame or one dice cell.
struct Piece {
    std::size_t frame; // index into the frames
    Block source;      // in the frame's image
    std::string name;  // for error lines
    // Holds nothing useful until packing is done. The picture itself starts `bleed` texels in from
    // this corner, and width and height are swapped when turned.
    PackRect place;    // where packing put it, bleed margin included
};

// What is known of one SVG from rendering until its region is written. A frame uses either `piece`
// or the two cell lists, depending on `diced`; the lists grow together, one entry per cell.
struct Frame {
    fs::path file;
    std::string name;
    std::unique_ptr<engine::Texture2D> image;
    Block picture;      // the trimmed picture in the image
    bool blank = false; // nothing opaque: one transparent texel stands for it
    bool diced = false;
    std::vector<int> cellPieces; // per dice cell (bottom row first): its piece, or −1 when empty
    std::vector<Block> cells;    // per dice cell: the whole cell in the image
    std::size_t piece = 0;       // the whole picture's piece, when not diced
};

// Gives an empty list with `error` set both when the folder cannot be read and when it holds no
// SVG, so the caller needs only the emptiness test.
std::vector<fs::path> svgFiles(const fs::path& folder, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files = engine::files::filesIn(folder, ".svg", false, ec);
    if (ec) {
        error = folder.string() + ": cannot be read (" + ec.message() + ")";
        return {};
    }
    if (files.empty())
        error = folder.string() + ": holds no SVG frames";
    return files;
}

std::string folderName(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    // A path with a trailing slash has no file name after normalising: "art/ui/" takes the name
    // from its parent path, "art/ui", and so gives "ui" just as "art/ui" does.
    return (normal.has_filename() ? normal.filename() : normal.parent_path().filename()).string();
}

// Borders in texels from the trimmed picture's edges, from design pixels from the image's edges.
bool frameBorders(const Frame& f, const std::array<int, 4>& design, int scale, const fs::path& settingsFile,
                  qzTextureInfo& info, std::string& error) {
    const int left = design[0] * scale, bottom = design[1] * scale;
    const int right = design[2] * scale, top = design[3] * scale;
    const int rawW = f.image->width(), rawH = f.image->height();
    // Borders that exactly meet in the middle are allowed. Together with the clamping below, this
    // check keeps opposite borders from adding up to more than the trimmed picture.
    if (left + right > rawW || bottom + top > rawH) {
        error = settingsFile.string() + ": frames." + f.name + ".border: more than the frame's " +
                std::to_string(rawW / scale) + " x " + std::to_string(rawH / scale) + " design pixels";
        return false;
    }
    const Block& p = f.picture;
    // The trimmed margin already covers part of the border, so it is taken off. With 12 design
    // pixels at scale 2 and a margin of 5 texels, 24 - 5 leaves 19; a border lying wholly in the
    // margin becomes 0, and one reaching past the picture stops at its extent.
    auto inward = [](int border, int margin, int extent) { return std::clamp(border - margin, 0, extent); };
    info.borderLeft = inward(left, p.x, p.width);
    info.borderBottom = inward(bottom, p.y, p.height);
    info.borderRight = inward(right, rawW - p.x - p.width, p.width);
    info.borderTop = inward(top, rawH - p.y - p.height, p.height);
    return true;
}

// The dice list of a diced frame, now that its cells are placed.
std::vector<int> diceList(const Frame& f, const std::vector<Piece>& pieces, const BuildOptions& o) {
    const int unit = o.diceUnit;
    // The list opens with the cell's width and height, then has one entry per cell in the order
    // addFrame cut them, left to right from the bottom row. Entries differ in length, so empty
    // cells must still be written to keep the later ones in step.
    std::vector<int> list{unit, unit};
    qzTextureInfo scratch;
    for (std::size_t c = 0; c < f.cells.size(); ++c) {
        if (f.cellPieces[c] < 0) {
            list.push_back(qz2D::Detail::DiceEnumerator::EMPTY);
            continue;
        }
        const Piece& p = pieces[std::size_t(f.cellPieces[c])];
        const Block& cell = f.cells[c];
        const int x = p.place.x + o.bleed, y = p.place.y + o.bleed;
        // A full cell needs only its place, as its size and zero offset are implied. A cell cut
        // short by the picture's right or top edge never matches, even if nothing was trimmed from
        // it, and is stored with its own size.
        if (p.source.width == unit && p.source.height == unit) {
            list.insert(list.end(), {p.place.rotated ? qz2D::Detail::DiceEnumerator::MAX_ROTATED
                                                     : qz2D::Detail::DiceEnumerator::MAX,
                                     x, y});
            continue;
        }
        qz2D::Dice d;
        d.sizeType = qz2D::DiceType::Trimmed;
        // Offsets count from the cell's bottom-left corner, since both blocks are in image
        // coordinates. Width and height stay upright; the `rotated` flag alone says that the
        // stored block is turned.
        d.offset_x = p.source.x - cell.x;
        d.offset_y = p.source.y - cell.y;
        d.width = p.source.width;
        d.height = p.source.height;
        d.x = x;
        d.y = y;
        d.rotated = p.place.rotated;
        qz2D::Detail::DiceEnumerator::AddDiceData(scratch, list, d);
    }
    return list;
}

// Renders and trims one frame and adds its pieces.
bool addFrame(std::vector<Frame>& frames, std::size_t index, bool diced, const BuildOptions& o,
              std::vector<Piece>& pieces, std::string& error) {
    Frame& f = frames[index];
    // The image may be up to four times the page's edge, 8192 texels for a 2048 page, because
    // trimming or dicing can still make its pieces fit. Whether they do is settled by packPage.
    f.image = rasteriseSvg(f.file, {o.scale, 4 * o.maxPageSize}, error);
    if (!f.image)
        return false;
    f.picture = trimmed(*f.image, {0, 0, f.image->width(), f.image->height()});
    if (f.picture.width == 0) {
        f.blank = true;
        // Any texel would serve, as all are below the threshold. A size of 1 x 1 gives packing and
        // the region a real block to refer to.
        f.picture = {0, 0, 1, 1};
    }
    // Exceeding the cell size in one direction is enough. With a unit of 32, a 32 x 32 picture
    // stays whole while a 33 x 10 one is cut into cells 32 and 1 texels wide.
    f.diced = diced && !f.blank && (f.picture.width > o.diceUnit || f.picture.height > o.diceUnit);
    if (!f.diced) {
        f.piece = pieces.size();
        pieces.push_back({index, f.picture, f.file.string(), {}});
        return true;
    }
    const Block& p = f.picture;
    // Cells are laid from the trimmed picture's corner, not the image's. A 70 x 40 picture with a
    // unit of 32 gives columns 32, 32 and 6 wide and rows 32 and 8 high, six cells in all.
    for (int cy = 0; cy < p.height; cy += o.diceUnit)
        for (int cx = 0; cx < p.width; cx += o.diceUnit) {
            const Block cell{p.x + cx, p.y + cy, std::min(o.diceUnit, p.width - cx),
                             std::min(o.diceUnit, p.height - cy)};
            f.cells.push_back(cell);
            const Block kept = trimmed(*f.image, cell);
            if (kept.width == 0) {
                // The empty cell gets no piece and takes no room on the page, but its -1 keeps
                // cellPieces lined up with cells.
                f.cellPieces.push_back(-1);
                continue;
            }
            f.cellPieces.push_back(int(pieces.size()));
            pieces.push_back({index,
                              kept,
                              f.file.string() + " (dice cell " + std::to_string(cx / o.diceUnit) + ", " +
                                  std::to_string(cy / o.diceUnit) + ")",
                              {}});
        }
    return true;
}

} // namespace

std::optional<BuiltAtlas> buildAtlas(const fs::path& folder, const BuildOptions& o, std::string& error) {
    const std::string stem = folderName(folder);
    const std::vector<fs::path> files = svgFiles(folder, error);
    if (files.empty())
        return std::nullopt;
    const fs::path settingsFile = folder / "atlas.json";
    const std::optional<AtlasSettings> settings = readAtlasSettings(settingsFile, error);
    if (!settings)
        return std::nullopt;

    // Sized once and never grown, so the frames stay in place while pieces refer to them by index.
    std::vector<Frame> frames(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        frames[i].file = files[i];
        frames[i].name = files[i].stem().string();
        if (frames[i].name == "texture") {
            error =
                files[i].string() + ": a frame may not be named \"texture\", the atlas texture's own path";
            return std::nullopt;
        }
    }
    // A setting for a frame that does not exist is an error, so a misspelt name in atlas.json
    // cannot pass unnoticed.
    for (const auto& setting : settings->frames) {
        const std::string& name = setting.first; // a lambda may not capture a structured binding in clang
        if (std::none_of(frames.begin(), frames.end(), [&](const Frame& f) { return f.name == name; })) {
            error = settingsFile.string() + ": frames." + name + ": the folder has no " + name + ".svg";
            return std::nullopt;
        }
    }

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!addFrame(frames, i, settings->diced(frames[i].name), o, pieces, error))
            return std::nullopt;

    std::vector<PageItem> items;
    items.reserve(pieces.size());
    // Each item carries its own margin on all sides: a 30 x 20 picture with a bleed of 2 asks for
    // 34 x 24. Neighbouring pictures therefore lie at least 4 texels apart.
    for (const Piece& p : pieces)
        items.push_back({p.source.width + 2 * o.bleed, p.source.height + 2 * o.bleed, p.name});
    std::optional<PackedPage> page = packPage(items, o.maxPageSize, o.allowRotation, folder.string(), error);
    if (!page)
        return std::nullopt;

    // The page: pictures, then the colour of opaque neighbours into transparent texels, then the edges
    // outward ring by ring.
    const int pageW = page->width, pageH = page->height;
    std::vector<engine::Color32> texels(std::size_t(pageW) * std::size_t(pageH), engine::Color32{0, 0, 0, 0});
    std::vector<Block> stored(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        p.place = page->placements[i];
        // Taking the margin off the placed size gives the block as it lies on the page, so a
        // turned piece has its sides swapped here, while Fill below gets the upright source size
        // and the turn flag.
        stored[i] = {p.place.x + o.bleed, p.place.y + o.bleed, p.place.width - 2 * o.bleed,
                     p.place.height - 2 * o.bleed};
        qzTextureUtility::Fill(texels, pageW, *frames[p.frame].image, p.name, stored[i].x, stored[i].y,
                               p.source.x, p.source.y, p.source.width, p.source.height, p.place.rotated);
    }
    // The contour step gets this untouched copy beside the page it changes, so colours filled in
    // for one texel need not serve as the source for another.
    const std::vector<engine::Color32> filled = texels;
    for (const Block& b : stored)
        qzTextureUtility::ApplyContourBleed(texels, filled, pageW, b.rect());
    // Each ring starts from the block grown by the rings before it, so the page is both source and
    // target. With a bleed of 2, a 30 x 20 block at 10, 10 is passed as itself, then as 32 x 22 at
    // 9, 9, and the margin is filled out to 8, 8. This must follow the contour step, or the edges
    // would carry the old colours outward.
    for (int ring = 0; ring < o.bleed; ++ring)
        for (const Block& b : stored)
            qzTextureUtility::ApplyPaddingBleed(texels, texels, pageW, pageH,
                                                {float(b.x - ring), float(b.y - ring),
                                                 float(b.width + 2 * ring), float(b.height + 2 * ring)});

    // The regions and the atlas hold plain pointers to objects owned here through unique_ptr.
    // Moving the whole result keeps them valid, but the texture must live as long as the atlas.
    BuiltAtlas built;
    built.stem = stem;
    const std::string atlasName = "atlas/" + stem;
    // loadBuiltAtlas makes the same name from the file's stem and matches it against the path in
    // the atlas, so both must change together.
    built.texture = std::make_unique<engine::Texture2D>(pageW, pageH, atlasName + "/texture");
    built.texture->setPixels(0, 0, pageW, pageH, texels);
    built.texture->apply();
    built.atlas.atlas = std::make_unique<qz2D::qzAtlas>(atlasName);
    qz2D::qzAtlas& atlas = *built.atlas.atlas;
    atlas.width = pageW;
    atlas.height = pageH;
    atlas.texture = built.texture.get();
    atlas.trimElements = true;
    atlas.trimThreshold(kTrimThreshold);
    atlas.useContourBleed = true;
    atlas.usePaddingBleed = true;
    atlas.algorithm = qz2D::qzAtlas::Algorithm::MaxRect;
    atlas.paddingMode = qz2D::qzAtlas::PaddingMode::Custom;
    atlas.customPadding = 2 * o.bleed; // texels between two pictures: each one's own bleed
    atlas.allowRotate = o.allowRotation;
    atlas.scale(float(o.scale));

    for (const Frame& f : frames) {
        auto info = std::make_unique<qzTextureInfo>(f.name);
        info->rawTextureGUID = "art/" + stem + "/" + f.file.filename().string();
        info->rawAtlasGUID = "art/" + stem;
        info->texture = built.texture.get();
        info->trim = true;
        info->trimThreshold = kTrimThreshold;
        info->trim_x = f.picture.x;
        info->trim_y = f.picture.y;
        info->rawWidth = f.image->width();
        info->rawHeight = f.image->height();
        info->width = f.picture.width;
        info->height = f.picture.height;
        // The middle of the untrimmed image in texels, which may fall on a half: a raw width of
        // 101 gives 50.5.
        info->center = {float(info->rawWidth) / 2.0f, float(info->rawHeight) / 2.0f};
        if (!frameBorders(f, settings->frame(f.name).border, o.scale, settingsFile, *info, error))
            return std::nullopt;
        if (f.diced) {
            // The region's own place is left unset, since each cell's entry carries its position
            // on the page.
            info->diceData = diceList(f, pieces, o);
        } else {
            const Piece& p = pieces[f.piece];
            info->x = stored[f.piece].x;
            info->y = stored[f.piece].y;
            info->rotated = p.place.rotated;
        }
        if (f.blank)
            built.notes.push_back(f.file.string() + ": wholly transparent; its frame is one clear texel");
        info->atlas = &atlas;
        // The plain pointer has to be taken before the move on the next line, which leaves `info`
        // empty.
        atlas.textureInfos.emplace_back(info.get());
        built.atlas.textureInfos.push_back(std::move(info));
    }
    return built;
}

bool writeAtlas(const BuiltAtlas& built, const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": cannot be made (" + ec.message() + ")";
        return false;
    }
    const engine::Texture2D& t = *built.texture;
    // The page goes first, and a failure there stops the JSON from being written. If the JSON
    // fails instead, the new PNG stays in the folder.
    return engine::writePng(folder / (built.stem + ".png"), t.width(), t.height(), t.data(), error) &&
           engine::files::write(folder / (built.stem + ".json"), qz2D::atlasToJson(*built.atlas.atlas),
                                error);
}

std::optional<BuiltAtlas> loadBuiltAtlas(const fs::path& jsonFile, std::string& error) {
    BuiltAtlas built;
    built.stem = jsonFile.stem().string();
    const fs::path pngFile = fs::path(jsonFile).replace_extension(".png");
    std::optional<engine::Image> image = engine::readPng(pngFile);
    if (!image) {
        error = pngFile.string() + ": missing or not a PNG";
        return std::nullopt;
    }
    built.texture =
        std::make_unique<engine::Texture2D>(image->width, image->height, "atlas/" + built.stem + "/texture");
    // With a height of 4, file row 0 lands in texture row 3 and file row 3 in row 0.
    for (int row = 0; row < image->height; ++row) // the file's top row is the texture's last
        for (int x = 0; x < image->width; ++x)
            built.texture->setPixel(
                x, image->height - 1 - row,
                image->pixels[std::size_t(row) * std::size_t(image->width) + std::size_t(x)]);
    qz2D::AssetResolver resolver;
    // Only the exact name made above is answered; any other path gets null. The lambda refers to
    // the local `built`, so the resolver must not outlive this call.
    resolver.texture = [&](std::string_view path) {
        return path == built.texture->name() ? built.texture.get() : nullptr;
    };
    std::optional<qz2D::LoadedAtlas> loaded = qz2D::loadAtlasFile(jsonFile, resolver);
    if (!loaded) {
        error = jsonFile.string() + ": not an atlas the framework loads (see the log)";
        return std::nullopt;
    }
    // A file that loads can still name another texture, for example when the pair was renamed
    // after building, and then the resolver has given it none.
    if (!loaded->atlas->texture) {
        error = jsonFile.string() + ": its texture is not " + built.texture->name();
        return std::nullopt;
    }
    built.atlas = std::move(*loaded);
    return built;
}

} // namespace tools
