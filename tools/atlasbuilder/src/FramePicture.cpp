// FramePicture.cpp — copying stored blocks back upright, the inverse of qzTextureUtility::Fill.
#include "tools/atlasbuilder/FramePicture.h"

#include "framework/render/DiceEnumerator.h"
#include "framework/render/detail/qzSpriteUtility.h"

namespace tools {
namespace {

// Copies the block stored at (x, y) — w × h upright, turned when `rotated` — to (toX, toY) of the picture.
bool copyUpright(const engine::Texture2D& t, int x, int y, int w, int h, bool rotated,
                 std::vector<engine::Color32>& picture, int pictureWidth, int toX, int toY) {
    // A turned block takes up h × w texels in the texture, so its sides are swapped for the bounds
    // test.
    const int storedW = rotated ? h : w, storedH = rotated ? w : h;
    // Tests the block against the texture only; the caller makes sure that the target lies inside
    // the picture.
    if (x < 0 || y < 0 || x + storedW > t.width() || y + storedH > t.height())
        return false;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // A turned block holds upright (c, r) at (h − 1 − r, c).
            const engine::Color32 texel = rotated ? t.pixel(x + h - 1 - r, y + c) : t.pixel(x + c, y + r);
            picture[std::size_t(toY + r) * std::size_t(pictureWidth) + std::size_t(toX + c)] = texel;
        }
    return true;
}

} // namespace

std::vector<engine::Color32> framePicture(const qz2D::qzTextureInfo& info) {
    const engine::Texture2D* t = info.texture.get();
    // An empty result means failure to the caller, so a frame without texture or area counts as
    // one.
    if (!t || info.width <= 0 || info.height <= 0)
        return {};
    // Starts out transparent, so cells that hold no block need no drawing.
    std::vector<engine::Color32> picture(std::size_t(info.width) * std::size_t(info.height),
                                         engine::Color32{0, 0, 0, 0});
    if (!info.isDiced())
        return copyUpright(*t, info.x, info.y, info.width, info.height, info.rotated, picture, info.width, 0,
                           0)
                   ? picture
                   : std::vector<engine::Color32>{};
    int cols = 1, rows = 1;
    qz2D::Detail::qzSpriteUtility::GetDicingCount(&info, cols, rows);
    qz2D::Detail::DiceEnumerator cells = info.dices();
    const int unitW = info.diceUnitWidth(), unitH = info.diceUnitHeight();
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            // The enumerator runs in step with the grid, row by row, and must advance for Empty
            // cells too, or later blocks would land in the wrong cell. If it ends early, the
            // remaining cells stay transparent.
            if (!cells.MoveNext())
                return picture;
            const qz2D::Dice d = cells.Current();
            if (d.sizeType == qz2D::DiceType::Empty)
                continue;
            // The offset places a trimmed block within its cell: with units 32 wide, column 2 and
            // offset 3 give toX = 67.
            const int toX = col * unitW + d.offset_x, toY = row * unitH + d.offset_y;
            // The far edges are tested against the picture here because copyUpright checks the
            // texture alone, and the test must come before it writes.
            if (toX + d.width > info.width || toY + d.height > info.height ||
                !copyUpright(*t, d.x, d.y, d.width, d.height, d.rotated, picture, info.width, toX, toY))
                return {};
        }
    return picture;
}

} // namespace tools
