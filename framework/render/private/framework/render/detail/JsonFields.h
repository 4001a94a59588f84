// JsonFields.h — reading and writing the fields of the framework's JSON asset files (atlases and
// regions, animation clips, bitmap fonts, skeletons), so that every format checks and words its errors
// alike. Private to the libraries that read them.
//
// Contracts:
// - A bad value throws Malformed{field, problem}. `field` is the path from the top of the document
//   (e.g. textureInfos[2].width; "(top level)" for the document itself). readDocument catches it and logs
//   one line `<file>: field "<field>": <problem>`; nothing leaves an entry point but an empty result.
// - An absent key leaves its target unchanged. finish() rejects the first key nobody read with
//   "unknown field"; "kind" is required (checkKind).
// - Integers are checked against [lo, hi] (the int range unless given), numbers against float's range
//   and their bounds; a value of the wrong type says what was expected and what was found.
// - Enumerations are read by stored name (and by number where their table says so) and written by name.
// - A reference that does not resolve logs `<file>: field "<field>": no <what> at "<path>"` and stores
//   none; the rest of the file still loads.
#pragma once

#include "platform/engine/Types.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace qz2D::Detail {

// Ordered, so files keep the keys in declaration order.
using Json = nlohmann::ordered_json;

struct Malformed {
    std::string field;   // path of the field, e.g. textureInfos[2].width
    std::string problem; // what is wrong with it
};

// "an integer", "a number", "a string", ... as error lines name a value's type.
std::string typeName(const Json& v);
// The shortest decimal that reads back as the same float.
std::string shortest(float f);

// One stored name of an enumeration value.
struct EnumEntry {
    const char* name;
    int value;
};
// Each file defines `template <> struct EnumTable<E>` for the enumerations it stores, with
//   static constexpr std::array<EnumEntry, N> entries; // the first name of a value is the one written
//   static constexpr bool byNumber;                    // whether a bare number is read too
template <class E> struct EnumTable;

// How an integer outside its range is worded: "expected an integer from <lo> to <hi>", and with
// BoundsAndValue ", got <value>" after it.
enum class RangeText { Bounds, BoundsAndValue };

// The keys of one JSON object, read by name; finish() rejects the keys nobody read.
class Fields {
public:
    // `prefix` is the object's own path, empty at the top level.
    Fields(const Json& object, std::string prefix, RangeText rangeText = RangeText::Bounds);

    std::string path(std::string_view key) const;
    // The value at `key`, now counted as read, or none when the key is absent.
    const Json* find(const char* key);

    void integer(const char* key, int& out, long long lo = std::numeric_limits<int>::min(),
                 long long hi = std::numeric_limits<int>::max());
    void boolean(const char* key, bool& out);
    void text(const char* key, std::string& out);
    // A number from lo to hi.
    void number(const char* key, float& out, float lo, float hi);
    // A number of at least `lo` that fits a float.
    void numberFrom(const char* key, float& out, float lo = std::numeric_limits<float>::lowest());
    void color(const char* key, engine::Color& out); // [r, g, b, a]
    void vec2(const char* key, engine::Vec2& out);   // [x, y]
    template <class E> void enumeration(const char* key, E& out) {
        if (const Json* v = find(key))
            out = E(enumValue(*v, path(key), EnumTable<E>::entries, EnumTable<E>::byNumber));
    }
    // A path or null; none also when the key is absent.
    std::optional<std::string> reference(const char* key);
    // Reads the reference at `key` into `out` through `resolver` (a std::function, possibly empty); an
    // absent key leaves `out` unchanged, one that does not resolve logs an error and stores none.
    template <class Resolver, class Out>
    void resolve(const char* key, std::string_view file, std::string_view what, const Resolver& resolver,
                 Out& out) {
        if (const std::optional<std::string> p = reference(key)) {
            auto* found = resolver ? resolver(*p) : nullptr;
            if (!found)
                unresolved(file, path(key), what, *p);
            out = found;
        }
    }
    // An array of `ofWhat`, or none when absent.
    const Json* array(const char* key, const char* ofWhat);
    // Calls read(element, path of the element) for each element of the array at `key`.
    template <class Read> void list(const char* key, const char* ofWhat, Read read) {
        if (const Json* v = array(key, ofWhat))
            for (std::size_t i = 0; i < v->size(); ++i)
                read((*v)[i], path(key) + "[" + std::to_string(i) + "]");
    }
    void finish() const;

    // `v` as an int from lo to hi, or Malformed naming `field`.
    int toInt(const Json& v, const std::string& field, long long lo, long long hi) const;

    static void unresolved(std::string_view file, const std::string& field, std::string_view what,
                           const std::string& path);

private:
    static int enumValue(const Json& v, const std::string& field, std::span<const EnumEntry> entries,
                         bool byNumber);

    const Json& object_;
    std::string prefix_;
    RangeText rangeText_;
    std::set<std::string, std::less<>> read_;
};

// Requires the top-level "kind" to be `kind`.
void checkKind(Fields& f, const char* kind);

// The document in `text`; one that is not JSON logs `<file>: not valid JSON (<reason>)` and gives none.
std::optional<Json> parseJson(std::string_view text, std::string_view fileName);

void reportMalformed(std::string_view fileName, const Malformed& m);
void reportFailure(std::string_view fileName, const char* failure, const Json::exception& e);

// What read() gives; a Malformed it throws is logged by reportMalformed, any other JSON failure as
// `<file>: <failure> (<reason>)`, and both give an empty result.
template <class Read> auto readDocument(std::string_view fileName, const char* failure, Read read) {
    try {
        return read();
    } catch (const Malformed& m) {
        reportMalformed(fileName, m);
    } catch (const Json::exception& e) {
        reportFailure(fileName, failure, e);
    }
    return decltype(read()){};
}

// The whole file, or none with `<file>: cannot be read` logged.
std::optional<std::string> readFile(const std::filesystem::path& file);
// Replaces the file with `text`; false with `<file>: cannot be written` logged.
bool writeFile(const std::filesystem::path& file, const std::string& text);

// ---------------------------------------------------------------- writing

// The shortest decimal that reads back as the same float, so files show 0.1 rather than 0.100000001.
double readable(float f);
Json colorJson(const engine::Color& c);
Json vec2Json(const engine::Vec2& v);

// The first stored name of `value`, or the bare number when it has none.
Json enumJson(int value, std::span<const EnumEntry> entries);
template <class E> Json enumJson(E e) {
    return enumJson(int(e), EnumTable<E>::entries);
}

} // namespace qz2D::Detail
