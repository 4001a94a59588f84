// sfxgen.cpp — zel-sfxgen: synthesises one sound from its recipe (Recipe.h) into a 16-bit mono WAVE file.
// Run by the build for the game's sounds.
//
//   zel-sfxgen --recipe assets/sound/select.txt --out build/release/assets/sound/select.wav
#include "platform/engine/Wav.h"
#include "tools/sfxgen/Recipe.h"
#include "tools/sfxgen/Synth.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Reads the recipe text, parses it, synthesises the samples, writes them as a WAVE file and prints
// the clip's length and levels. The steps share one `error` string: a failed read or parse leaves
// `recipe` empty, which skips synthesis and writing, and any message ends the run with exit code
// 1.
int main(int argc, char** argv) {
    CLI::App app{"Synthesises a sound from its recipe"};
    std::filesystem::path recipeFile, out;
    app.add_option("--recipe", recipeFile, "the recipe text")->required();
    app.add_option("--out", out, "the WAVE file to write")->required();
    CLI11_PARSE(app, argc, argv);

    std::ifstream in(recipeFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<tools::sfx::Recipe> recipe;
    // A file that did not open leaves the stream failed; an empty one gets through to the parser,
    // which rejects it for having no voice.
    if (!in)
        error = "cannot read the recipe";
    else
        recipe = tools::sfx::parseRecipe(text.str(), error);
    std::vector<float> samples;
    if (recipe) {
        samples = tools::sfx::synthesise(*recipe);
        std::error_code ec;
        // A bare file name has no parent, so there is no folder to make.
        if (out.has_parent_path())
            std::filesystem::create_directories(out.parent_path(), ec);
        engine::writeWav16(out, samples, 1, tools::sfx::kSampleRate, error);
    }
    if (!error.empty()) {
        std::cerr << "zel-sfxgen: " << recipeFile.string() << ": " << error << "\n";
        return 1;
    }
    // Silence has no logarithm, so it is shown as −200; a level of 0.5 gives about −6.0.
    auto dbfs = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
    std::printf("zel-sfxgen: %s: %.3f s, peak %.1f dBFS, loudness %.1f dBFS\n", out.filename().c_str(),
                double(samples.size()) / tools::sfx::kSampleRate, dbfs(tools::sfx::peak(samples)),
                dbfs(tools::sfx::loudness(samples)));
    return 0;
}
