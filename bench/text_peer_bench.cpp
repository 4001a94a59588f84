// text_peer_bench — our text layout beside Dear ImGui's on the same TTF at the same size: 10,000
// characters of English and of Korean + Japanese, wrapped at 320 px. Line breaking alone (every line taken
// with qzTextUtility::CalcTextLine, against ImFont::CalcTextSizeA with a wrap width, which runs ImGui's
// word wrap over the whole text) and glyph quads (a text sprite's whole layout into its vertex, texture
// coordinate, colour and index slots, against ImDrawList::AddText with a wrap width). Prints ns per
// character (median of the rounds, ours and ImGui's run back to back in each round) and the median of the
// rounds' ratios, as a Markdown table. Without ImGui at configure time only our side runs.
//
// Our font is baked from the file at the pixel size (em) by the font baker, holding the text's characters;
// ImGui sizes a font by its line height (ascender − descender), so it is given the size whose em is ours.
//
//   cmake --preset bench && cmake --build --preset bench --target text_peer_bench &&
//   build/bench/bench/text_peer_bench [--rounds N] [--only English|Korean]
#include "TakeEveryLine.h"
#include "framework/text/FontFiles.h"
#include "framework/text/detail/SpriteFontBuilder.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Object.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "tools/fontbaker/FontBaker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef ZEL_HAVE_IMGUI
#include <cfloat>
#include <imgui.h>
#endif

namespace {

using namespace qz2D;

constexpr std::size_t kCharacters = 10000;
constexpr float kWrapWidth = 320;
constexpr int kPixelSize = 20;
constexpr auto kBatch = std::chrono::milliseconds(20); // one timing: as many runs as fit

// Sentences repeated to exactly kCharacters code points, a line feed after every fifth.
std::u16string textOf(const std::vector<std::u16string>& sentences) {
    std::u16string text;
    std::size_t count = 0;
    for (std::size_t i = 0; count < kCharacters; ++i) {
        std::u16string piece = sentences[i % sentences.size()] + (i % 5 == 4 ? u"\n" : u" ");
        for (std::size_t at = 0; at < piece.size() && count < kCharacters;) {
            const std::size_t units = engine::utf8::decode(piece, at).length;
            text.append(piece, at, units);
            at += units;
            ++count;
        }
    }
    return text;
}

std::u16string englishText() {
    return textOf({u"The quick brown fox jumps over the lazy dog while the runner keeps ahead of the enemy.",
                   u"Every night the spotlight sweeps the ground, and the meters drain a little faster.",
                   u"Collect the glowing items, steer the light with a held touch, and never look back.",
                   u"When the enemy finally catches up, one last duel decides whether the run goes on."});
}

std::u16string cjkText() {
    return textOf(
        {u"다람쥐 헌 쳇바퀴에 타고파, 키스의 고유조건은 입술끼리 만나야 하고 특별한 기술은 필요치 않다.",
         u"いろはにほへと、ちりぬるを。色は匂へど散りぬるを、我が世誰ぞ常ならむ。走り続けよう。",
         u"밤마다 조명이 땅을 비추고, 게이지는 조금씩 더 빨리 줄어듭니다. 뒤돌아보지 마세요.",
         u"敵が追いついたら、最後の決闘で走り続けられるかが決まります。光を集めて前へ進め。"});
}

std::string utf8Of(const std::u16string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const engine::utf8::Decoded d = engine::utf8::decode(text, at);
        engine::utf8::append(out, d.codePoint);
        at += d.length;
    }
    return out;
}

// ns per character of one run of `fn`: as many runs as fit in one batch.
double timePerCharacter(const std::function<void()>& fn) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long runs = 0;
    Clock::duration spent{};
    do {
        fn();
        ++runs;
        spent = Clock::now() - start;
    } while (spent < kBatch);
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / double(runs) /
           double(kCharacters);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One face of a font file at one em size, and the text measured with it.
struct Workload {
    const char* name;
    WantedFontFile file;
    std::u16string text;
};

// Our side: the baked font, a text sprite laid out into its own slots, and the lines CalcTextLine takes.
class Ours {
public:
    bool prepare(const Workload& w, const std::filesystem::path& file, std::string& error) {
        tools::BakeOptions options;
        options.fontFile = file;
        options.family = std::string(w.file.family);
        options.pixelSize = kPixelSize;
        options.charset = charactersOf(w.text);
        options.name = "font/bench";
        std::optional<tools::BakedFont> made = tools::bakeFont(options, error);
        if (!made)
            return false;
        baked = std::move(*made);
        wrapper.Set(baked.font.get());
        text = w.text;
        sprite = &world.createObject("text").addComponent<qzSpriteFont>();
        sprite->SetFont(baked.font.get());
        sprite->text(text);
        sprite->wrapWord(true);
        sprite->width(kWrapWidth);
        sprite->anchor(Anchor::TopLeft);
        sprite->GetVertices(engine::Space::Self); // fixes the slot count outside a layer
        vertices.AddRange(sprite->vertexCount());
        uvs.AddRange(sprite->vertexCount());
        colors.AddRange(sprite->vertexCount());
        indices.AddRange(sprite->indexCount());
        line.reserve(text.size());
        return true;
    }
    void breakLines() { lines = takeEveryLine(line, text, kWrapWidth, wrapper); }
    void buildQuads() {
        sprite->updateFlags(qzUpdateFlags::Text | qzUpdateFlags::Index);
        Detail::SpriteFontBuilder::UpdateBuffers(*sprite, engine::Space::World, 1, vertices, uvs, &colors,
                                                 &indices, 0, 0);
    }
    float advanceOf(char32_t c) const { return float(wrapper.GetAdvance(c)); }

    int lines = 0;

private:
    static std::u16string charactersOf(const std::u16string& text) {
        std::u16string set;
        for (char16_t c : text)
            if (c != u'\n' && set.find(c) == std::u16string::npos)
                set += c;
        return set;
    }

    engine::World world;
    tools::BakedFont baked;
    qzFont wrapper;
    std::u16string text;
    std::u16string line;
    qzSpriteFont* sprite = nullptr;
    qzList<engine::Vec3> vertices;
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors;
    qzList<int> indices;
};

#ifdef ZEL_HAVE_IMGUI
// ImGui's side: one context with one font holding the text's characters, and a draw list of its own.
class Peer {
public:
    Peer() : context_(ImGui::CreateContext()) {}
    ~Peer() {
        list_.reset();
        ImGui::DestroyContext(context_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool prepare(const Workload& w, const std::filesystem::path& file, int faceIndex, float lineHeightPerEm,
                 std::string& error) {
        text_ = utf8Of(w.text);
        ImGuiIO& io = ImGui::GetIO();
        ImFontGlyphRangesBuilder builder;
        builder.AddText(text_.c_str(), text_.c_str() + text_.size());
        builder.BuildRanges(&ranges_);
        ImFontConfig config;
        config.FontNo = faceIndex;
        font_ = io.Fonts->AddFontFromFileTTF(file.c_str(), float(kPixelSize) * lineHeightPerEm, &config,
                                             ranges_.Data);
        if (!font_ || !io.Fonts->Build()) {
            error = "ImGui cannot load " + file.string();
            return false;
        }
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(1)));
        list_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        return true;
    }
    void breakLines() {
        const ImVec2 size = font_->CalcTextSizeA(font_->FontSize, FLT_MAX, kWrapWidth, text_.c_str(),
                                                 text_.c_str() + text_.size());
        lines = int(size.y / font_->FontSize + 0.5f);
    }
    void buildQuads() {
        list_->_ResetForNewFrame();
        list_->Flags |= ImDrawListFlags_AllowVtxOffset;
        list_->PushClipRect({0, 0}, {1e7f, 1e7f});
        list_->PushTextureID(font_->ContainerAtlas->TexID);
        list_->AddText(font_, font_->FontSize, {0, 0}, IM_COL32_WHITE, text_.c_str(),
                       text_.c_str() + text_.size(), kWrapWidth);
        list_->PopTextureID();
        list_->PopClipRect();
    }
    float advanceOf(char32_t c) const { return font_->GetCharAdvance(ImWchar(c)); }

    int lines = 0;

private:
    ImGuiContext* context_;
    ImVector<ImWchar> ranges_;
    ImFont* font_ = nullptr;
    std::string text_;
    std::unique_ptr<ImDrawList> list_;
};
#endif

struct Row {
    std::string workload;
    double ours = 0, peer = 0; // ns per character; peer 0 without ImGui
    double ratio = 0;          // median of each round's ours / ImGui: steadier on a busy machine
};

struct Kind {
    const char* what;
    std::function<void()> ours, peer; // peer empty without ImGui
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    std::string only; // --only NAME: one workload, by the start of its name (for profiling)
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--only")
            only = argv[i + 1];
    }

    const Workload workloads[] = {
        {"English", kLatinFontFile, englishText()},
        {"Korean + Japanese", kKoreanFontFile, cjkText()},
    };
    std::vector<Row> rows;
    std::string lines;
    for (const Workload& w : workloads) {
        if (!std::string_view(w.name).starts_with(only))
            continue;
        const FontFileLookup file = FindFontFile(w.file);
        std::string error = file.error;
        std::optional<int> face;
        if (file)
            face = tools::findFaceIndex(file.path, std::string(w.file.family), error);
        Ours ours;
        if (!face || !ours.prepare(w, file.path, error)) {
            std::fprintf(stderr, "text_peer_bench: %s: %s\n", w.name, error.c_str());
            return 1;
        }
        std::vector<Kind> kinds = {{"line breaking", [&] { ours.breakLines(); }, {}},
                                   {"glyph quads", [&] { ours.buildQuads(); }, {}}};
#ifdef ZEL_HAVE_IMGUI
        // ImGui's size is the line height; the engine font at a large size gives the face's ratio.
        const std::unique_ptr<engine::Font> metrics = engine::Font::load(file.path, {}, *face);
        const float perEm = metrics ? (metrics->ascent(1000) - metrics->descent(1000)) / 1000.0f : 1.0f;
        Peer peer;
        if (!peer.prepare(w, file.path, *face, perEm, error)) {
            std::fprintf(stderr, "text_peer_bench: %s: %s\n", w.name, error.c_str());
            return 1;
        }
        std::printf("%s: advance of the first character, ours %.2f, ImGui %.2f pixels\n", w.name,
                    double(ours.advanceOf(w.text[0])), double(peer.advanceOf(w.text[0])));
        kinds[0].peer = [&] { peer.breakLines(); };
        kinds[1].peer = [&] { peer.buildQuads(); };
#endif
        for (const Kind& kind : kinds) {
            std::vector<double> mine, theirs, ratios;
            for (int r = 0; r < rounds; ++r) {
                mine.push_back(timePerCharacter(kind.ours));
                if (kind.peer) {
                    theirs.push_back(timePerCharacter(kind.peer));
                    ratios.push_back(mine.back() / theirs.back());
                }
            }
            rows.push_back({std::string(w.name) + ", " + kind.what, median(mine),
                            theirs.empty() ? 0 : median(theirs), ratios.empty() ? 0 : median(ratios)});
        }
        lines += std::string(lines.empty() ? "" : "; ") + w.name + ": ours " + std::to_string(ours.lines);
#ifdef ZEL_HAVE_IMGUI
        lines += ", ImGui " + std::to_string(peer.lines);
#endif
    }

    std::printf("\n%zu characters wrapped at %.0f px, %d px font, median of %d rounds; lines: %s\n\n",
                kCharacters, double(kWrapWidth), kPixelSize, rounds, lines.c_str());
#ifdef ZEL_HAVE_IMGUI
    std::printf("| text, ns per character | ours | ImGui %s | ours / ImGui |\n|---|---|---|---|\n",
                IMGUI_VERSION);
    for (const Row& r : rows)
        std::printf("| %s | %.1f | %.1f | %.2f |\n", r.workload.c_str(), r.ours, r.peer, r.ratio);
#else
    std::printf("| text, ns per character | ours |\n|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %.1f |\n", r.workload.c_str(), r.ours);
    std::printf("\nImGui (libimgui-dev) was not found when the bench preset was configured: ours only.\n");
#endif
    return 0;
}
