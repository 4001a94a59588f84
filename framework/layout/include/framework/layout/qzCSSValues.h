// qzCSSValues.h — the stored enumerations and value records of element styles (qzUIStyle.h).
//
// Every enumeration number is part of the stored format of layout documents. A size record holds a type
// and a float value; writing the value floors it to a whole number when the type is the record's length
// kind and keeps it unchanged otherwise, so (Length, 12.7) holds 12 and (Percentage, 12.7) holds 12.7.
// Construction sets the type first and then writes the value. Colour, image and font records keep their
// value whatever the type; image and font references are shared, not owned.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <cmath>
#include <cstdint>

namespace qz2D {

enum class qzCSS_display : std::int32_t { Block = 0, InlineBlock = 1, Inline = 2 };
enum class qzCSS_background_repeat : std::int32_t { Repeat = 0, RepeatX = 1, RepeatY = 2, NoRepeat = 3 };
enum class qzCSS_position : std::int32_t { Static = 0, Relative = 1, Absolute = 2, Fixed = 3 };
enum class qzCSS_wrap : std::int32_t { Normal = 0, NoWrap = 1, Pre = 2, PreWrap = 3, Inherit = 4 };
enum class qzCSS_horizontal_align : std::int32_t { Left = 0, Center = 1, Right = 2, Inherit = 3 };
enum class qzCSS_vertical_align : std::int32_t { Top = 0, Middle = 1, Bottom = 2, Inherit = 3 };
enum class qzCSS_decoration : std::int32_t { None = 0, Underline = 1, Overline = 2, LineThrough = 3 };

namespace Detail {

// The type enumerations of the size records, each with its own numbering.
enum class SizeType : std::int32_t { Length = 0, Percentage = 1, Auto = 2, Inherit = 3 };
enum class SizePushType : std::int32_t { Length = 0, Percentage = 1, Auto = 2, Push = 3, Inherit = 4 };
enum class SizeNoPercentageType : std::int32_t { Auto = 0, Length = 1, Inherit = 2 };
enum class SizeNoAutoType : std::int32_t { Length = 0, Percentage = 1, Inherit = 2 };
enum class SizeLengthOnlyType : std::int32_t { Length = 0, Inherit = 1 };
enum class MinSizeType : std::int32_t { Length = 0, Percentage = 1, Inherit = 2 };
enum class MaxSizeType : std::int32_t { Length = 0, Percentage = 1, None = 2, Inherit = 3 };
enum class ColorType : std::int32_t { Color = 0, Inherit = 1 };
enum class ImageType : std::int32_t { TextureInfo = 0, Texture2D = 1, Inherit = 2 };
enum class FontType : std::int32_t { TTF = 0, BitmapFont = 1, Inherit = 2 };

// One size record: a type and a value floored when the type is `kLength`.
template <class T, T kLength> class SizeRecord {
public:
    using Type = T;

    SizeRecord() = default;
    SizeRecord(Type t, float value) : type(t) { val(value); }

    float val() const { return val_; }
    void val(float value) { val_ = type == kLength ? std::floor(value) : value; }

    friend bool operator==(const SizeRecord&, const SizeRecord&) = default;

    Type type = Type(0);

private:
    float val_ = 0;
};

// A record whose value is kept as given.
template <class T, class V> struct ValueRecord {
    using Type = T;
    Type type = Type(0);
    V val{};
    friend bool operator==(const ValueRecord&, const ValueRecord&) = default;
};

} // namespace Detail

using qzCSS_size = Detail::SizeRecord<Detail::SizeType, Detail::SizeType::Length>;
using qzCSS_size_push = Detail::SizeRecord<Detail::SizePushType, Detail::SizePushType::Length>;
using qzCSS_size_nopercentage =
    Detail::SizeRecord<Detail::SizeNoPercentageType, Detail::SizeNoPercentageType::Length>;
using qzCSS_size_noauto = Detail::SizeRecord<Detail::SizeNoAutoType, Detail::SizeNoAutoType::Length>;
using qzCSS_size_lengthonly =
    Detail::SizeRecord<Detail::SizeLengthOnlyType, Detail::SizeLengthOnlyType::Length>;
using qzCSS_min_size = Detail::SizeRecord<Detail::MinSizeType, Detail::MinSizeType::Length>;
using qzCSS_max_size = Detail::SizeRecord<Detail::MaxSizeType, Detail::MaxSizeType::Length>;
using qzCSS_color = Detail::ValueRecord<Detail::ColorType, engine::Color>;
// A qzTextureInfo or a whole engine::Texture2D.
using qzCSS_image = Detail::ValueRecord<Detail::ImageType, engine::Ref<engine::EngineObject>>;
// An engine::Font (dynamic) or a qzBitmapFont.
using qzCSS_font = Detail::ValueRecord<Detail::FontType, engine::Ref<engine::EngineObject>>;

} // namespace qz2D
