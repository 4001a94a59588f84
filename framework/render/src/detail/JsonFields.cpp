// JsonFields.cpp — the shared field reading and writing of the JSON asset files.
#include "framework/render/detail/JsonFields.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qz2D::Detail {
namespace {

// Holds the checks and error wording shared by the JSON asset readers, and the small writers that
// mirror them. A Fields getter looks its key up with find(), which also records it as read, then
// converts the value and throws Malformed with the full path if it does not fit. finish() compares
// the object's keys with that record, so it has to be called last. Problems with a whole file or
// its syntax are logged at once and returned as an empty result or false.
float toFloat(const Json& v, const std::string& field) {
    if (!v.is_number())
        throw Malformed{field, "expected a number, got " + typeName(v)};
    const double d = v.get<double>();
    // Compared as a double, before narrowing: 1e39 is past float's largest value, about 3.4e38,
    // and is refused. The negated form makes NaN fail too.
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
        throw Malformed{field, "the number is out of range"};
    return float(d);
}

template <std::size_t N>
std::array<float, N> floats(const Json& v, const std::string& field, const char* shape) {
    // The length must match exactly: a color given as [1, 0, 0] fails with "expected [r, g, b,
    // a]".
    if (!v.is_array() || v.size() != N)
        throw Malformed{field, std::string("expected ") + shape};
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = toFloat(v[i], field + "[" + std::to_string(i) + "]");
    return out;
}

} // namespace

std::string typeName(const Json& v) {
    // Tested before is_number(), which is true for integers as well.
    if (v.is_number_integer())
        return "an integer";
    if (v.is_number())
        return "a number";
    return std::string("a ") + v.type_name();
}

std::string shortest(float f) {
    // The shortest form of a float needs at most about 15 characters, so 32 are enough and the
    // error code is not checked. to_chars writes no terminating zero, hence the string is built up
    // to r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

Fields::Fields(const Json& object, std::string prefix, RangeText rangeText)
    : object_(object), prefix_(std::move(prefix)), rangeText_(rangeText) {
    // Uses prefix_, because prefix has been moved from by now. The object itself is only
    // referenced and must outlive this Fields.
    if (!object.is_object())
        throw Malformed{prefix_.empty() ? "(top level)" : prefix_,
                        "expected an object, got " + typeName(object)};
}

std::string Fields::path(std::string_view key) const {
    // Joins "textureInfos[2]" and "width" to textureInfos[2].width; at the top level the key
    // stands alone.
    return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
}

const Json* Fields::find(const char* key) {
    const auto it = object_.find(key);
    if (it == object_.end())
        return nullptr;
    // Recorded before the caller checks the type. The pointer returned leads into the document and
    // is valid only as long as that is.
    read_.insert(key);
    return &*it;
}

void Fields::integer(const char* key, int& out, long long lo, long long hi) {
    if (const Json* v = find(key))
        out = toInt(*v, path(key), lo, hi);
}

void Fields::boolean(const char* key, bool& out) {
    if (const Json* v = find(key)) {
        if (!v->is_boolean())
            throw Malformed{path(key), "expected true or false, got " + typeName(*v)};
        out = v->get<bool>();
    }
}

void Fields::text(const char* key, std::string& out) {
    if (const Json* v = find(key)) {
        if (!v->is_string())
            throw Malformed{path(key), "expected a string, got " + typeName(*v)};
        out = v->get<std::string>();
    }
}

void Fields::number(const char* key, float& out, float lo, float hi) {
    if (const Json* v = find(key)) {
        out = toFloat(*v, path(key));
        if (!(out >= lo && out <= hi))
            throw Malformed{path(key), "expected a number from " + shortest(lo) + " to " + shortest(hi)};
    }
}

void Fields::numberFrom(const char* key, float& out, float lo) {
    if (const Json* v = find(key)) {
        if (!v->is_number())
            throw Malformed{path(key), "expected a number, got " + typeName(*v)};
        const double d = v->get<double>();
        // The bounds are tested on the double, so a number too large for a float is refused before
        // the conversion.
        if (!(d >= double(lo) && d <= double(std::numeric_limits<float>::max())))
            throw Malformed{path(key), "expected a number from " + shortest(lo) + " up"};
        out = float(d);
    }
}

void Fields::color(const char* key, engine::Color& out) {
    if (const Json* v = find(key)) {
        // All four elements are checked before out is touched, so a bad one leaves the color
        // unchanged.
        const auto c = floats<4>(*v, path(key), "[r, g, b, a]");
        out = {c[0], c[1], c[2], c[3]};
    }
}

void Fields::vec2(const char* key, engine::Vec2& out) {
    if (const Json* v = find(key)) {
        const auto c = floats<2>(*v, path(key), "[x, y]");
        out = {c[0], c[1]};
    }
}

std::optional<std::string> Fields::reference(const char* key) {
    // Absent and null give the same result, but a null key still counts as read and passes
    // finish().
    const Json* v = find(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw Malformed{path(key), "expected a path or null, got " + typeName(*v)};
    return v->get<std::string>();
}

const Json* Fields::array(const char* key, const char* ofWhat) {
    // An absent key gives a null pointer, which list() takes as nothing to do.
    const Json* v = find(key);
    if (v && !v->is_array())
        throw Malformed{path(key), std::string("expected an array of ") + ofWhat + ", got " + typeName(*v)};
    return v;
}

void Fields::finish() const {
    // Covers this object's own keys only; a nested object needs a Fields of its own. The first
    // unread key in document order is the one reported.
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!read_.count(it.key()))
            throw Malformed{path(it.key()), "unknown field"};
}

int Fields::toInt(const Json& v, const std::string& field, long long lo, long long hi) const {
    // A number written as 3.0 is parsed as floating point and refused here.
    if (!v.is_number_integer())
        throw Malformed{field, "expected an integer, got " + typeName(v)};
    // Unsigned values past long long's range read as its largest value, which is out of any int range.
    const long long value = v.is_number_unsigned()
                                ? (long long)std::min<unsigned long long>(
                                      v.get<unsigned long long>(), std::numeric_limits<long long>::max())
                                : v.get<long long>();
    // lo and hi must lie within int's range, since that is what keeps the cast below exact. With 0
    // to 255, a value of 300 ends here.
    if (value < lo || value > hi) {
        std::string problem = "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (rangeText_ == RangeText::BoundsAndValue)
            problem += ", got " + std::to_string(value);
        throw Malformed{field, problem};
    }
    return int(value);
}

void Fields::unresolved(std::string_view file, const std::string& field, std::string_view what,
                        const std::string& path) {
    engine::log::error(std::string(file) + ": field \"" + field + "\": no " + std::string(what) + " at \"" +
                       path + "\"");
}

int Fields::enumValue(const Json& v, const std::string& field, std::span<const EnumEntry> entries,
                      bool byNumber) {
    for (const EnumEntry& e : entries)
        if ((v.is_string() && v.get<std::string>() == e.name) ||
            (byNumber && v.is_number_integer() && v.get<long long>() == e.value))
            return e.value;
    // Reached only when nothing matched. With byNumber the list reads like "None (0), Auto (1)",
    // otherwise it holds the names alone.
    std::string allowed;
    for (const EnumEntry& e : entries) {
        allowed += (allowed.empty() ? "" : ", ") + std::string(e.name);
        if (byNumber)
            allowed += " (" + std::to_string(e.value) + ")";
    }
    throw Malformed{field, "expected one of " + allowed};
}

void checkKind(Fields& f, const char* kind) {
    // Tested separately because text() passes over an absent key in silence, and the kind must be
    // present.
    if (!f.find("kind"))
        throw Malformed{"kind", std::string("missing; expected \"") + kind + "\""};
    std::string found;
    f.text("kind", found);
    if (found != kind)
        throw Malformed{"kind", std::string("expected \"") + kind + "\", got \"" + found + "\""};
}

std::optional<Json> parseJson(std::string_view text, std::string_view fileName) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": not valid JSON (" + e.what() + ")");
        return std::nullopt;
    }
}

void reportMalformed(std::string_view fileName, const Malformed& m) {
    engine::log::error(std::string(fileName) + ": field \"" + m.field + "\": " + m.problem);
}

void reportFailure(std::string_view fileName, const char* failure, const Json::exception& e) {
    engine::log::error(std::string(fileName) + ": " + failure + " (" + e.what() + ")");
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::string error;
    // On failure, the text that files::read() put in error is logged as it is.
    std::optional<std::string> text = engine::files::read(file, error);
    if (!text)
        engine::log::error(error);
    return text;
}

bool writeFile(const std::filesystem::path& file, const std::string& text) {
    std::string error;
    if (engine::files::write(file, text, error))
        return true;
    engine::log::error(error);
    return false;
}

double readable(float f) {
    // Goes through the decimal text: 0.1f becomes "0.1" and then the double 0.1. Widening the
    // float directly would put 0.10000000149011612 in the file.
    return std::strtod(shortest(f).c_str(), nullptr);
}

Json colorJson(const engine::Color& c) {
    // The order must match the one in which Fields::color() reads the elements.
    return Json::array({readable(c.r), readable(c.g), readable(c.b), readable(c.a)});
}

Json vec2Json(const engine::Vec2& v) {
    return Json::array({readable(v.x), readable(v.y)});
}

Json enumJson(int value, std::span<const EnumEntry> entries) {
    // The first entry with the value wins, so further names for it are accepted on reading but not
    // written.
    for (const EnumEntry& e : entries)
        if (e.value == value)
            return e.name;
    // Only a table with byNumber set reads this number back.
    return value;
}

} // namespace qz2D::Detail
