// PairKerning.cpp — shaping each pair with HarfBuzz and reading the kerning it applied.
#include "PairKerning.h"

#include <cmath>
#include <hb-ot.h>
#include <hb.h>

namespace tools {

// Finds how far a font face moves the second of two characters by letting HarfBuzz shape the pair
// and comparing the result with the first glyph's plain advance. open loads the face, scales it
// and collects the glyphs that kerning lookups mention; mayKern uses that set as a cheap filter,
// and amount does the shaping. Impl owns the HarfBuzz objects, and its destructor also serves an
// open that stopped halfway, since HarfBuzz's destroy functions accept null.
struct PairKerning::Impl {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    hb_set_t* kerned = nullptr; // glyphs the kerning lookups name; none: every glyph may kern

    ~Impl() {
        hb_set_destroy(kerned);
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

namespace {

// Kerning only: the default features that turn pairs into other glyphs are off.
constexpr const char* kFeatures[] = {"-liga", "-clig", "-dlig", "-calt"};
constexpr int kSubpixels = 64; // positions in 1/64 pixel

} // namespace

std::unique_ptr<PairKerning> PairKerning::open(const std::filesystem::path& file, int faceIndex,
                                               int pixelSize, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (impl->blob)
        impl->face = hb_face_create(impl->blob, unsigned(faceIndex));
    // HarfBuzz hands back an empty face rather than null for data it cannot use, so the glyph
    // count is what reveals a bad file or index.
    if (!impl->face || hb_face_get_glyph_count(impl->face) == 0) {
        error = file.string() + ": HarfBuzz cannot read face " + std::to_string(faceIndex);
        return nullptr;
    }
    impl->font = hb_font_create(impl->face);
    // Scaling by 64 keeps fractions of a pixel in HarfBuzz's whole-number positions until amount
    // rounds them.
    hb_font_set_scale(impl->font, pixelSize * kSubpixels, pixelSize * kSubpixels);
    impl->buffer = hb_buffer_create();

    // The glyphs of the GPOS kerning lookups; a face without them may still kern by its legacy table.
    const hb_tag_t kern[] = {HB_TAG('k', 'e', 'r', 'n'), HB_TAG_NONE};
    hb_set_t* lookups = hb_set_create();
    hb_ot_layout_collect_lookups(impl->face, HB_OT_TAG_GPOS, nullptr, nullptr, kern, lookups);
    // With no lookups `kerned` stays null, which mayKern reads as "any glyph may kern"; an empty
    // set would wrongly rule out the legacy table.
    if (!hb_set_is_empty(lookups)) {
        impl->kerned = hb_set_create();
        // HB_SET_VALUE_INVALID makes hb_set_next begin with the first member. Context and input
        // glyphs go into one set, because either may take part in a kerned pair.
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
            hb_ot_layout_lookup_collect_glyphs(impl->face, HB_OT_TAG_GPOS, lookup, impl->kerned, impl->kerned,
                                               impl->kerned, nullptr);
    }
    hb_set_destroy(lookups);
    return std::unique_ptr<PairKerning>(new PairKerning(std::move(impl)));
}

PairKerning::PairKerning(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PairKerning::~PairKerning() = default;

bool PairKerning::mayKern(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(impl_->font, c, &glyph))
        return false;
    return !impl_->kerned || hb_set_has(impl_->kerned, glyph);
}

int PairKerning::amount(char32_t first, char32_t second) const {
    hb_codepoint_t glyphs[2] = {0, 0};
    if (!hb_font_get_nominal_glyph(impl_->font, first, &glyphs[0]) ||
        !hb_font_get_nominal_glyph(impl_->font, second, &glyphs[1]))
        return 0;
    hb_feature_t features[std::size(kFeatures)];
    for (std::size_t i = 0; i < std::size(kFeatures); ++i)
        hb_feature_from_string(kFeatures[i], -1, &features[i]);

    hb_buffer_t* buffer = impl_->buffer;
    // The one buffer is reused by each call, even though the method is const, so calls on the same
    // object must not overlap.
    hb_buffer_reset(buffer);
    const std::uint32_t text[2] = {first, second};
    hb_buffer_add_utf32(buffer, text, 2, 0, 2);
    hb_buffer_set_language(buffer, hb_language_from_string("und", -1)); // not the process's locale
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(impl_->font, buffer, features, unsigned(std::size(features)));

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // A ligature, substitution or reordering makes the advances incomparable, so such a pair
    // counts as unkerned.
    if (count != 2 || info[0].codepoint != glyphs[0] || info[1].codepoint != glyphs[1])
        return 0;
    const hb_position_t own = hb_font_get_glyph_h_advance(impl_->font, glyphs[0]);
    // Kerning may shorten the first advance or offset the second glyph, so both are counted. An
    // advance of 576 against the plain 640 gives −64, which is −1 pixel.
    const hb_position_t shift = pos[0].x_advance + pos[1].x_offset - own;
    return int(std::lround(double(shift) / kSubpixels));
}

} // namespace tools
