// layout_bench — laying out and syncing a 1,000-element layout document.
//
//   layout_apply/1000          one full layout pass (pre-process, lines and blocks, adjust) over the tree
//   layout_apply_changed/1000  the pass after one element's padding changed (the whole tree is laid out
//                              again: the layout keeps no per-element cache)
//   layout_sync_changed/1000   the pass plus the scene sync of an existing hierarchy after that change,
//                              with the layer update that rewrites only the sprites the change marked
// The document: 100 rows (blocks with a background) of 9 inline-block cells with a border and a short
// text each, in a bitmap font with round metrics.
#include "framework/layout/qzUILayout.h"
#include "framework/render/qzLayer.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace qz2D;

constexpr int kRows = 100;
constexpr int kCells = 9; // 100 rows + 900 cells = 1,000 elements under the root

struct Document {
    Document() {
        engine::log::mute("UpdateBuffers");
        font.texture = &texture;
        font.size = 16;
        font.lineHeight = 20;
        for (char16_t c :
             std::u16string(u" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            qzBitmapFont::CharInfo g;
            g.id = c;
            g.x = g.y = g.xoffset = g.yoffset = 0;
            g.width = g.height = 8;
            g.xadvance = 10;
            font.charInfos.push_back(g);
        }
        info.width = 1280;
        info.height = -1;
        qzUIElement& root = *info.root;
        root.style.font = {qzCSS_font::Type::BitmapFont, &font};
        for (int r = 0; r < kRows; ++r) {
            qzUIElement& row = *root.AddElement(std::make_unique<qzUIElement>());
            row.name = "row" + std::to_string(r);
            row.style.backgroundColor = {qzCSS_color::Type::Color, {0.1f, 0.1f, 0.2f, 1}};
            row.style.paddingTop = {qzCSS_size_noauto::Type::Length, 4};
            for (int c = 0; c < kCells; ++c) {
                qzUIElement& cell = *row.AddElement(std::make_unique<qzUIElement>());
                cell.name = "cell" + std::to_string(c);
                cell.text = u"Item " + qzTextUtility::FromUtf8(std::to_string(r * kCells + c)) + u" ok";
                cell.style.display = qzCSS_display::InlineBlock;
                cell.style.borderSizeLeft = cell.style.borderSizeRight = cell.style.borderSizeTop =
                    cell.style.borderSizeBottom = {qzCSS_size_lengthonly::Type::Length, 1};
                cell.style.paddingLeft = {qzCSS_size_noauto::Type::Length, 6};
                cell.style.marginRight = {qzCSS_size::Type::Length, 4};
            }
        }
        changed = root.children()[kRows / 2]->children()[kCells / 2].get();
    }

    // Toggles one cell's padding, so every iteration changes the document.
    void change() {
        toggle = !toggle;
        changed->style.paddingLeft = {qzCSS_size_noauto::Type::Length, toggle ? 9.0f : 6.0f};
    }

    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/bench"};
    qzUILayoutInfo info;
    qzUIElement* changed = nullptr;
    bool toggle = false;
};

void layoutApply(benchmark::State& state) {
    Document doc;
    for (auto _ : state) {
        doc.info.Apply();
        benchmark::DoNotOptimize(doc.info.root->height);
    }
    state.SetItemsProcessed(state.iterations() * (kRows + kRows * kCells));
}

void layoutApplyChanged(benchmark::State& state) {
    Document doc;
    doc.info.Apply();
    for (auto _ : state) {
        doc.change();
        doc.info.Apply();
        benchmark::DoNotOptimize(doc.info.root->height);
    }
    state.SetItemsProcessed(state.iterations() * (kRows + kRows * kCells));
}

void layoutSyncChanged(benchmark::State& state) {
    Document doc;
    engine::World world;
    engine::World::Scope current(world);
    registerWhiteTexture(world);
    engine::Object& layerObject = world.createObject("layer");
    qzLayer& layer = layerObject.addComponent<qzLayer>();
    engine::Object& layoutObject = world.createObject("layout", &layerObject.transform());
    qzUILayout& layout = layoutObject.addComponent<qzUILayout>();
    layout.layoutInfo = &doc.info;
    layout.Sync();
    layer.UpdateSprites();
    for (auto _ : state) {
        doc.change();
        layout.Sync();
        layer.UpdateSprites();
    }
    state.SetItemsProcessed(state.iterations() * (kRows + kRows * kCells));
}

BENCHMARK(layoutApply)->Name("layout_apply/1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(layoutApplyChanged)->Name("layout_apply_changed/1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(layoutSyncChanged)->Name("layout_sync_changed/1000")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
