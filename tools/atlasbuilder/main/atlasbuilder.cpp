// atlasbuilder.cpp — zel-atlasbuilder: builds atlases from folders of SVG frames, and draws contact
// sheets of atlases. Run by the build for every folder under assets/art.
//
//   zel-atlasbuilder --out build/assets/atlas assets/art/ui assets/art/game
//   zel-atlasbuilder --contact-sheet sheet.png build/assets/atlas/ui.json build/assets/atlas/game.json
//
// An input that is a folder is built (into --out); one that is a .json file is an atlas built before and
// is read back. --contact-sheet draws every input's frames, labelled with DejaVu Sans unless --font says.
#include "tools/atlasbuilder/AtlasBuilder.h"

#include "framework/text/FontFiles.h"
#include "platform/engine/Png.h"
#include "tools/atlasbuilder/ContactSheet.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace {

namespace fs = std::filesystem;

int fail(const std::string& error) {
    std::cerr << "zel-atlasbuilder: " << error << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds atlases from folders of SVG frames and draws contact sheets of them"};
    std::vector<fs::path> inputs;
    fs::path out, sheetFile, fontFile;
    tools::BuildOptions options;
    app.add_option("inputs", inputs, "art folders to build, or atlas .json files built before")->required();
    app.add_option("--out", out, "where built atlases go (<folder name>.json and .png)");
    app.add_option("--contact-sheet", sheetFile, "draws every input's frames into this PNG");
    app.add_option("--font", fontFile, "font file for the contact sheet's labels (default DejaVu Sans)");
    app.add_option("--max-page", options.maxPageSize, "largest page edge, texels")
        ->check(CLI::IsMember({256, 512, 1024, 2048, 4096}));
    app.add_flag("!--no-rotation", options.allowRotation, "never store a picture turned");
    CLI11_PARSE(app, argc, argv);

    std::vector<tools::BuiltAtlas> atlases;
    for (const fs::path& input : inputs) {
        std::string error;
        std::error_code ec;
        std::optional<tools::BuiltAtlas> atlas;
        if (fs::is_directory(input, ec)) {
            if (out.empty())
                return fail(input.string() + ": building an art folder needs --out");
            atlas = tools::buildAtlas(input, options, error);
            if (atlas && !tools::writeAtlas(*atlas, out, error))
                atlas.reset();
            if (atlas) {
                for (const std::string& note : atlas->notes)
                    std::cerr << "zel-atlasbuilder: note: " << note << "\n";
                std::cout << "zel-atlasbuilder: " << atlas->atlas.atlas->name() << ": "
                          << atlas->atlas.textureInfos.size() << " frames on a " << atlas->texture->width()
                          << "x" << atlas->texture->height() << " page\n";
            }
        } else {
            atlas = tools::loadBuiltAtlas(input, error);
        }
        if (!atlas)
            return fail(error);
        atlases.push_back(std::move(*atlas));
    }

    if (sheetFile.empty())
        return 0;
    tools::ContactSheetOptions sheetOptions;
    sheetOptions.fontFile = fontFile;
    if (fontFile.empty()) {
        const qz2D::FontFileLookup found = qz2D::FindFontFile(qz2D::kLatinFontFile);
        if (!found)
            return fail(found.error);
        sheetOptions.fontFile = found.path;
    }
    std::vector<const qz2D::qzAtlas*> drawn;
    for (const tools::BuiltAtlas& a : atlases)
        drawn.push_back(a.atlas.atlas.get());
    std::string error;
    std::optional<tools::ContactSheet> sheet = tools::drawContactSheet(drawn, sheetOptions, error);
    if (!sheet)
        return fail(error);
    const engine::Texture2D& image = *sheet->image;
    if (!sheetFile.parent_path().empty()) {
        std::error_code ec;
        fs::create_directories(sheetFile.parent_path(), ec);
    }
    if (!engine::writePng(sheetFile, image.width(), image.height(), image.data(), error))
        return fail(error);
    std::cout << "zel-atlasbuilder: " << sheetFile.string() << ": " << sheet->cells.size() << " frames\n";
    return 0;
}
