// LayoutFile.cpp — reading layout documents and style sheets, and registering a folder of them.
//
// Fields go through render/detail/JsonFields.h: a malformed value throws Detail::Malformed, which every
// entry point catches and logs, so no exception leaves the loader.
#include "framework/layout/LayoutFile.h"

#include "framework/render/detail/JsonFields.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Files.h"
#include "platform/engine/Font.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qz2D {

using Detail::EnumEntry;
using Detail::Fields;
using Detail::Json;
using Detail::Malformed;

// The number beside each stored name must equal the enumerator's own value, since typeNamed casts
// it straight to the enum. Reordering an enum without changing its table would load the wrong
// setting without any error.
template <> struct Detail::EnumTable<qzCSS_display> {
    static constexpr std::array<EnumEntry, 3> entries{{{"Block", 0}, {"InlineBlock", 1}, {"Inline", 2}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_background_repeat> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Repeat", 0}, {"RepeatX", 1}, {"RepeatY", 2}, {"NoRepeat", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_position> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Static", 0}, {"Relative", 1}, {"Absolute", 2}, {"Fixed", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_wrap> {
    static constexpr std::array<EnumEntry, 5> entries{
        {{"Normal", 0}, {"NoWrap", 1}, {"Pre", 2}, {"PreWrap", 3}, {"Inherit", 4}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_horizontal_align> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Left", 0}, {"Center", 1}, {"Right", 2}, {"Inherit", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_vertical_align> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}, {"Inherit", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzCSS_decoration> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"None", 0}, {"Underline", 1}, {"Overline", 2}, {"LineThrough", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<qzUIElement::ContentType> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Text", 0}, {"Markdown", 1}, {"Texture2D", 2}, {"TextureInfo", 3}}};
    static constexpr bool byNumber = true;
};
// The size tables can't be merged, because the same word has a different number in each: Inherit
// is 3 here, 4 with Push, and 2 in the table without percentages.
template <> struct Detail::EnumTable<Detail::SizeType> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Length", 0}, {"Percentage", 1}, {"Auto", 2}, {"Inherit", 3}}};
    static constexpr bool byNumber = true;
};
// Only this size table has Push, so only a record of this type, as width and height are in a
// style, takes "Push" from readSize.
template <> struct Detail::EnumTable<Detail::SizePushType> {
    static constexpr std::array<EnumEntry, 5> entries{
        {{"Length", 0}, {"Percentage", 1}, {"Auto", 2}, {"Push", 3}, {"Inherit", 4}}};
    static constexpr bool byNumber = true;
};
// With no Percentage entry, a record of this type makes readSize throw on "50%".
template <> struct Detail::EnumTable<Detail::SizeNoPercentageType> {
    static constexpr std::array<EnumEntry, 3> entries{{{"Auto", 0}, {"Length", 1}, {"Inherit", 2}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Detail::SizeNoAutoType> {
    static constexpr std::array<EnumEntry, 3> entries{{{"Length", 0}, {"Percentage", 1}, {"Inherit", 2}}};
    static constexpr bool byNumber = true;
};
// Length and Inherit are the only names here, so both "Auto" and "50%" are rejected for a record
// of this type.
template <> struct Detail::EnumTable<Detail::SizeLengthOnlyType> {
    static constexpr std::array<EnumEntry, 2> entries{{{"Length", 0}, {"Inherit", 1}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Detail::MinSizeType> {
    static constexpr std::array<EnumEntry, 3> entries{{{"Length", 0}, {"Percentage", 1}, {"Inherit", 2}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Detail::MaxSizeType> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Length", 0}, {"Percentage", 1}, {"None", 2}, {"Inherit", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Detail::ImageType> {
    static constexpr std::array<EnumEntry, 3> entries{{{"TextureInfo", 0}, {"Texture2D", 1}, {"Inherit", 2}}};
    static constexpr bool byNumber = true;
};

namespace {

// These two strings are compared with a file's "kind" to tell documents from style sheets, so
// changing one makes existing files of that kind load differently.
constexpr const char* kLayoutKind = "qzUILayoutInfo";
constexpr const char* kSheetKind = "qzUIStyleSheet";

using StyleMap = std::map<std::string, qzUIStyle, std::less<>>;

// Holds a view and a reference, not copies. Each parse function builds one on its stack for a
// single read, so it must not be kept after that call returns.
struct Context {
    std::string_view file;
    const LayoutResolver& resolver;
};

// The stored name of a record type, e.g. "Auto" for a size record; none when the name is not one.
template <class E> std::optional<E> typeNamed(std::string_view name) {
    // The comparison is exact and case sensitive: "auto" is not "Auto".
    for (const EnumEntry& e : Detail::EnumTable<E>::entries)
        if (name == e.name)
            return E(e.value);
    // An empty result is not an error in itself. readSize uses it to tell a type name from a
    // malformed size, and to find out whether a type allows percentages.
    return std::nullopt;
}

// A size record: a number, "N%", a type name, or { "type", "val" }.
template <class Record> void readSize(Fields& f, const char* key, Record& out) {
    using Type = typename Record::Type;
    // A missing key leaves the record untouched. Styles can be layered only because of this:
    // whatever a later layer doesn't mention keeps the value of the earlier one.
    const Json* v = f.find(key);
    if (!v)
        return;
    const std::string field = f.path(key);
    if (v->is_number()) {
        // A bare number is a length, so 12 becomes Length 12. value() needs the record's table to
        // have a Length entry, as every size table above does.
        out = Record(typeNamed<Type>("Length").value(), v->get<float>());
    } else if (v->is_string()) {
        const std::string s = v->get<std::string>();
        if (!s.empty() && s.back() == '%') {
            const std::optional<Type> pct = typeNamed<Type>("Percentage");
            char* end = nullptr;
            const float p = std::strtof(s.c_str(), &end);
            // The number must run right up to the percent sign. For "50%" parsing stops at index
            // 2, which is size 3 minus 1, giving Percentage 50; for "12px%" it stops at 2 instead
            // of 4 and throws. A type without percentages throws here as well.
            if (!pct || end != s.c_str() + s.size() - 1)
                throw Malformed{field, "expected a size, got \"" + s + "\""};
            out = Record(*pct, p);
        } else if (const std::optional<Type> t = typeNamed<Type>(s)) {
            // Only the type changes and the number stays: "Auto" read over Length 12 gives Auto
            // with 12 still stored.
            out = Record(*t, out.val());
        } else {
            throw Malformed{field, "expected a size, got \"" + s + "\""};
        }
    } else if (v->is_object()) {
        Fields r(*v, field);
        // Both parts start from the current record, so the object form can change one and keep the
        // other: { "val": 8 } over Percentage 50 gives Percentage 8.
        Type t = out.type;
        float val = out.val();
        r.enumeration("type", t);
        r.numberFrom("val", val);
        r.finish();
        out = Record(t, val);
    } else {
        throw Malformed{field, "expected a size, got " + Detail::typeName(*v)};
    }
}

engine::Color hexColor(const std::string& s, const std::string& field) {
    // Accepts # followed by six or eight digits. The check also bounds the loop below to four
    // bytes, so k never passes the end of c.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw Malformed{field, "expected a colour, got \"" + s + "\""};
    // Alpha starts at 1, so a six-digit colour, which fills only the first three components, comes
    // out opaque.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        char* end = nullptr;
        const std::string byte = s.substr(i, 2);
        const long value = std::strtol(byte.c_str(), &end, 16);
        // Both characters of the pair must be consumed; "1G" stops after the first and throws.
        if (end != byte.c_str() + 2)
            throw Malformed{field, "expected a colour, got \"" + s + "\""};
        // Scales a byte to the range 0 to 1: "#FF8000" gives 1, 128/255 or about 0.502, 0, and
        // alpha 1.
        c[k] = float(value) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

void readColor(Fields& f, const char* key, qzCSS_color& out) {
    const Json* v = f.find(key);
    if (!v)
        return;
    // Must be tested before the general string case, where hexColor would reject the word. Only
    // the type changes; the colour already in the record stays.
    if (v->is_string() && v->get<std::string>() == "Inherit") {
        out.type = qzCSS_color::Type::Inherit;
    } else if (v->is_string()) {
        out = {qzCSS_color::Type::Color, hexColor(v->get<std::string>(), f.path(key))};
    } else if (v->is_array() && v->size() == 4 &&
               std::all_of(v->begin(), v->end(), [](const Json& c) { return c.is_number(); })) {
        // Array components are stored as they stand, without division by 255. [255, 255, 255, 255]
        // therefore equals kStoredWhite, while "#FFFFFFFF" gives four ones. Exactly four numbers
        // are needed; an array of three falls through to the error.
        out = {qzCSS_color::Type::Color, engine::Color{(*v)[0].get<float>(), (*v)[1].get<float>(),
                                                       (*v)[2].get<float>(), (*v)[3].get<float>()}};
    } else {
        throw Malformed{f.path(key), "expected a colour, got " + Detail::typeName(*v)};
    }
}

engine::EngineObject* resolvePath(const std::string& path, const std::string& field, const char* what,
                                  const Context& ctx) {
    // A resolver without a function finds nothing, the same as a path that names no object. Either
    // way the path is reported and null is returned, so callers must cope with null. The pointer
    // does not pass ownership.
    engine::EngineObject* found = ctx.resolver.object ? ctx.resolver.object(path) : nullptr;
    if (!found)
        Fields::unresolved(ctx.file, field, what, path);
    return found;
}

void readImage(Fields& f, const char* key, qzCSS_image& out, const Context& ctx) {
    const Json* v = f.find(key);
    if (!v)
        return;
    const std::string field = f.path(key);
    if (v->is_null()) {
        // An explicit null removes an image set by an earlier layer, whereas a missing key keeps
        // it. The type is left alone.
        out.val = nullptr;
    } else if (v->is_string()) {
        // A plain path is always typed TextureInfo, whatever class the object has. A Texture2D
        // image needs the object form with its "type".
        out = {qzCSS_image::Type::TextureInfo, resolvePath(v->get<std::string>(), field, "image", ctx)};
    } else if (v->is_object()) {
        Fields r(*v, field);
        r.enumeration("type", out.type);
        // Without a "val" path the image already in the record is kept, so the object form can
        // change the type alone.
        if (const std::optional<std::string> p = r.reference("val"))
            out.val = resolvePath(*p, r.path("val"), "image", ctx);
        r.finish();
    } else {
        throw Malformed{field, "expected an image path, got " + Detail::typeName(*v)};
    }
}

void readFont(Fields& f, const char* key, qzCSS_font& out, const Context& ctx) {
    const Json* v = f.find(key);
    if (!v)
        return;
    const std::string field = f.path(key);
    // Tested before the path case, so the word "Inherit" is never looked up as a font path.
    if (v->is_string() && v->get<std::string>() == "Inherit") {
        out = {qzCSS_font::Type::Inherit, nullptr};
    } else if (v->is_string()) {
        engine::EngineObject* font = resolvePath(v->get<std::string>(), field, "font", ctx);
        // A path that finds nothing passes this test with a null font, so a missing font doesn't
        // reject the document. An object that exists but is neither kind of font does.
        if (font && !dynamic_cast<qzBitmapFont*>(font) && !dynamic_cast<engine::Font*>(font))
            throw Malformed{field, "\"" + v->get<std::string>() + "\" is not a font"};
        // The type follows from the class of the object found, so the file never states it. A null
        // font is not an engine::Font and so ends up as BitmapFont with no font.
        out = {dynamic_cast<engine::Font*>(font) ? qzCSS_font::Type::TTF : qzCSS_font::Type::BitmapFont,
               font};
    } else if (v->is_null()) {
        out.val = nullptr;
    } else {
        throw Malformed{field, "expected a font path, got " + Detail::typeName(*v)};
    }
}

// The style keys of `v` applied over `style`.
void readStyle(const Json& v, const std::string& prefix, qzUIStyle& s, const Context& ctx) {
    // Only the keys present in v are written. The same function can thus fill a new style, amend a
    // style taken from a sheet, or apply an element's own settings over its class.
    Fields f(v, prefix);
    readSize(f, "width", s.width);
    readSize(f, "height", s.height);
    readSize(f, "minWidth", s.minWidth);
    readSize(f, "minHeight", s.minHeight);
    readSize(f, "maxWidth", s.maxWidth);
    readSize(f, "maxHeight", s.maxHeight);
    f.enumeration("display", s.display);
    f.enumeration("position", s.position);
    readSize(f, "top", s.top);
    readSize(f, "right", s.right);
    readSize(f, "bottom", s.bottom);
    readSize(f, "left", s.left);
    readSize(f, "marginTop", s.marginTop);
    readSize(f, "marginRight", s.marginRight);
    readSize(f, "marginBottom", s.marginBottom);
    readSize(f, "marginLeft", s.marginLeft);
    // The lock flags are only stored. Reading marginTop with lockMarginRight set does not change
    // marginRight, so a file has to give every side it wants.
    f.boolean("lockMarginRight", s.lockMarginRight);
    f.boolean("lockMarginBottom", s.lockMarginBottom);
    f.boolean("lockMarginLeft", s.lockMarginLeft);
    readSize(f, "paddingTop", s.paddingTop);
    readSize(f, "paddingRight", s.paddingRight);
    readSize(f, "paddingBottom", s.paddingBottom);
    readSize(f, "paddingLeft", s.paddingLeft);
    f.boolean("lockPaddingRight", s.lockPaddingRight);
    f.boolean("lockPaddingBottom", s.lockPaddingBottom);
    f.boolean("lockPaddingLeft", s.lockPaddingLeft);
    readImage(f, "borderImage", s.borderImage, ctx);
    readColor(f, "borderColor", s.borderColor);
    readSize(f, "borderSizeTop", s.borderSizeTop);
    readSize(f, "borderSizeRight", s.borderSizeRight);
    readSize(f, "borderSizeBottom", s.borderSizeBottom);
    readSize(f, "borderSizeLeft", s.borderSizeLeft);
    f.boolean("lockBorderSizeRight", s.lockBorderSizeRight);
    f.boolean("lockBorderSizeBottom", s.lockBorderSizeBottom);
    f.boolean("lockBorderSizeLeft", s.lockBorderSizeLeft);
    readColor(f, "backgroundColor", s.backgroundColor);
    readImage(f, "backgroundImage", s.backgroundImage, ctx);
    f.enumeration("backgroundRepeat", s.backgroundRepeat);
    readFont(f, "font", s.font, ctx);
    readSize(f, "fontSize", s.fontSize);
    readColor(f, "contentColor", s.contentColor);
    f.enumeration("wrap", s.wrap);
    f.enumeration("horizontalAlign", s.horizontalAlign);
    f.enumeration("verticalAlign", s.verticalAlign);
    f.enumeration("textDecoration", s.textDecoration);
    readSize(f, "letterSpacing", s.letterSpacing);
    readSize(f, "wordSpacing", s.wordSpacing);
    readSize(f, "lineHeight", s.lineHeight);
    f.finish();
}

void readStyles(Fields& f, StyleMap& styles, const Context& ctx) {
    const Json* v = f.find("styles");
    if (!v)
        return;
    if (!v->is_object())
        throw Malformed{f.path("styles"), "expected an object of styles, got " + Detail::typeName(*v)};
    // Indexing creates a default style for a new name but amends one already there. If a sheet
    // gives "title" a fontSize of 20 and the document's "title" sets only marginTop, the result
    // has both.
    for (const auto& [name, style] : v->items())
        readStyle(style, f.path("styles") + "." + name, styles[name], ctx);
}

void readElement(const Json& v, const std::string& prefix, qzUIElement& el, const StyleMap& styles,
                 const Context& ctx) {
    Fields f(v, prefix);
    f.text("name", el.name);
    f.text("id", el.id);
    std::string cls;
    f.text("class", cls);
    // The class comes before the element's own "style" because it replaces the whole style; in the
    // other order it would wipe the element's settings. It is a copy, so elements sharing a class
    // don't affect each other.
    if (!cls.empty()) {
        const auto it = styles.find(cls);
        // An unknown class throws and so rejects the whole document, unlike an image path that
        // can't be resolved, which only leaves a null image.
        if (it == styles.end())
            throw Malformed{f.path("class"), "no style named \"" + cls + "\""};
        el.style = it->second;
    }
    if (const Json* s = f.find("style"))
        readStyle(*s, f.path("style"), el.style, ctx);
    f.enumeration("contentType", el.contentType);
    std::string text;
    f.text("text", text);
    // Stored text is UTF-8 and is converted here. The assignment is unconditional, so an element
    // without "text" gets the conversion of an empty string.
    el.text = qzTextUtility::FromUtf8(text);
    if (const std::optional<std::string> p = f.reference("image"))
        el.image = resolvePath(*p, f.path("image"), "image", ctx);
    f.list("children", "elements", [&](const Json& c, const std::string& path) {
        // The child joins the tree before it is read, so its parent link exists while its own
        // children are added beneath it. The path passed down lets an error name the exact nested
        // element.
        readElement(c, path, *el.AddElement(std::make_unique<qzUIElement>()), styles, ctx);
    });
    f.finish();
}

// Whether the text is a style sheet by its "kind"; anything else, unreadable JSON too, loads as a document
// (whose loader then says what is wrong).
bool isStyleSheet(const std::string& text) {
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object, so
    // the function answers false rather than throwing.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return false;
    const auto kind = json.find("kind");
    // The string test must precede get, which throws on a value of another type.
    return kind != json.end() && kind->is_string() && kind->get<std::string>() == kSheetKind;
}

} // namespace

LayoutResolver LayoutResolver::fromWorld(const engine::World& world) {
    // The lambda keeps a reference to the world, so the resolver must not outlive it.
    return {[&world](std::string_view path) { return world.findResource(path); }};
}

std::unique_ptr<qzUIStyleSheet> parseStyleSheet(std::string_view text, std::string_view fileName,
                                                const LayoutResolver& resolver) {
    // All parsing happens inside the callback, so that readDocument can catch what Json::parse and
    // the field readers throw. On failure the caller gets null and no partly filled sheet.
    return Detail::readDocument(fileName, "not a valid style sheet", [&] {
        const Json json = Json::parse(text.begin(), text.end());
        const Context ctx{fileName, resolver};
        auto sheet = std::make_unique<qzUIStyleSheet>();
        Fields f(json, "");
        Detail::checkKind(f, kSheetKind);
        readStyles(f, sheet->styles, ctx);
        f.finish();
        return sheet;
    });
}

std::unique_ptr<qzUILayoutInfo> parseLayout(std::string_view text, std::string_view fileName,
                                            const LayoutResolver& resolver) {
    return Detail::readDocument(fileName, "not a valid layout", [&] {
        const Json json = Json::parse(text.begin(), text.end());
        const Context ctx{fileName, resolver};
        auto doc = std::make_unique<qzUILayoutInfo>();
        Fields f(json, "");
        // The kind is checked before any other field, so a file of another kind fails on that and
        // not on some field it happens to lack.
        Detail::checkKind(f, kLayoutKind);
        f.integer("resolutionIdx", doc->resolutionIdx);
        f.integer("width", doc->width);
        f.integer("height", doc->height);
        StyleMap styles;
        // Sheets are applied in list order, and a later sheet replaces a style of the same name
        // entirely; the two are not merged. An entry that doesn't resolve to a style sheet adds no
        // styles.
        f.list("styleSheets", "style sheet paths", [&](const Json& v, const std::string& path) {
            if (!v.is_string())
                throw Malformed{path, "expected a style sheet path, got " + Detail::typeName(v)};
            const auto* sheet = dynamic_cast<const qzUIStyleSheet*>(
                resolvePath(v.get<std::string>(), path, "style sheet", ctx));
            if (sheet)
                for (const auto& [name, style] : sheet->styles)
                    styles[name] = style;
        });
        // Runs after the sheets so that the document's own styles amend theirs, and before the
        // root because elements look up their class in this map.
        readStyles(f, styles, ctx);
        // The document already created its root, so this fills that element in place. A file
        // without "root" keeps an empty one.
        if (const Json* root = f.find("root"))
            readElement(*root, f.path("root"), *doc->root, styles, ctx);
        f.finish();
        // Layout waits until the whole tree is read, since it needs every element, and computed
        // styles inherit from parents.
        doc->Apply();
        return doc;
    });
}

int registerLayoutFolder(engine::World& world, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overload reports trouble without throwing, so a missing folder is logged and
    // counts as nothing registered.
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("layout: no layout folder " + folder.string());
        return 0;
    }
    const std::vector<std::filesystem::path> files = engine::files::filesIn(folder, ".json", true, ec);
    // A read error is logged but doesn't end the function; the files listed so far are still
    // loaded.
    if (ec)
        engine::log::error("layout: cannot read " + folder.string() + ": " + ec.message());
    const LayoutResolver resolver = LayoutResolver::fromWorld(world);
    int registered = 0;
    // Style sheets first: documents copy their styles as they load.
    for (const bool sheets : {true, false}) {
        // Both passes go through the full list and read each file again; the kind found in its
        // content, not its name or folder, decides which pass loads it.
        for (const std::filesystem::path& file : files) {
            const std::optional<std::string> text = Detail::readFile(file);
            if (!text)
                continue;
            const bool isSheet = isStyleSheet(*text);
            if (isSheet != sheets)
                continue;
            std::unique_ptr<engine::EngineObject> asset;
            if (sheets)
                asset = parseStyleSheet(*text, file.string(), resolver);
            else
                asset = parseLayout(*text, file.string(), resolver);
            // One bad file is skipped and the rest still load, so the returned count can be lower
            // than the number of files.
            if (!asset)
                continue; // the loader logged why
            // The resource path is the file's path below the folder without its extension:
            // menu/main.json becomes the prefix followed by menu/main. generic_string uses forward
            // slashes on every platform, so paths written in documents match everywhere.
            std::filesystem::path relative = file.lexically_relative(folder);
            relative.replace_extension();
            const std::string path = std::string(kLayoutPathPrefix) + relative.generic_string();
            // The name has to be set before the next line moves the asset into the world, after
            // which this pointer is null.
            asset->setName(path);
            world.addResource(path, std::move(asset));
            ++registered;
        }
    }
    return registered;
}

} // namespace qz2D
