// PairKerning.h — a face's kerning between two characters as text shaping places them: HarfBuzz applies
// the face's GPOS kerning ('kern' feature), or its legacy 'kern' table when GPOS has none, so faces that
// kern in GPOS only (Noto Sans CJK) have their pairs too. Other positioning of the pair (ligatures,
// contextual alternates) is left out: a pair that shapes to other glyphs than its own has no amount.
//
// The amount is the second glyph's shift from where the first glyph's own advance puts it, rounded to
// whole pixels at the size. Not copyable; owns its HarfBuzz objects. Deterministic: no locale takes part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tools {

class PairKerning {
public:
    // The face `faceIndex` of the file at `pixelSize` pixels per em; none (with `error`) when HarfBuzz
    // cannot read it.
    static std::unique_ptr<PairKerning> open(const std::filesystem::path& file, int faceIndex, int pixelSize,
                                             std::string& error);
    ~PairKerning();
    PairKerning(const PairKerning&) = delete;
    PairKerning& operator=(const PairKerning&) = delete;

    // Whether the face's kerning may move a pair with `c` in it (false for a character whose glyph no
    // kerning lookup names; true for every character of a face that kerns by its legacy table).
    bool mayKern(char32_t c) const;
    // Pixels added between `first` and `second`; 0 when the face does not kern them.
    int amount(char32_t first, char32_t second) const;

private:
    struct Impl;
    explicit PairKerning(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tools
