// Jstring.h — the key=value message: "KEY=VALUE" elements joined by "&", one line of text.
//
// Parsing never fails and does no trimming or unescaping: the text is split at every "&", each piece at its
// first "=" (a piece without "=" is a key whose value is absent, which is not the same as empty). Keys are
// compared exactly; keys may repeat and every lookup finds the first in message order; the consuming getters
// (…Del) remove what they read, so repeated groups are read group by group. Nothing escapes "&" or line
// feeds in values: a value holding either breaks the message, and nothing checks it when one is built.
// Text is UTF-8; every length is a byte count.
//
// Failure: a missing key is never an error (absent, 0, false, or no change). An integer getter on a value
// that is not a decimal 32-bit integer, or on an absent value, throws net::NumberFormatError (see
// NumberFormat.h): the handling of that message stops there.
//
// A plain value type for one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Jstring {
public:
    // One KEY=VALUE piece, owned by its message.
    struct Element {
        std::string head;                // the key
        std::optional<std::string> data; // the value; absent for a piece without "="

        Element() = default;
        // Splits at the first "=": the key before it, the value after it (further "=" included).
        explicit Element(std::string_view v);
        Element(std::string h, std::optional<std::string> d);

        std::string Make() const;    // "KEY=VALUE&"; an absent value gives "KEY=&"
        std::string MakeEND() const; // "KEY=VALUE"; an absent value gives "KEY="
    };

    // Rows of a two-column table: item 0 is the key, item 1 the value. Rows with fewer than two items never
    // match.
    using Row = std::vector<std::string>;
    using Table = std::vector<Row>;

    std::vector<Element> m_list;        // the elements, in message order
    std::optional<std::string> CMD{""}; // the first "CMD" value when parsed (absent if none), or setCMD's
    std::string msg;                    // the parsed text, or what MakeMSG built last, plus what Add appended
    std::vector<std::uint8_t> data;     // reserved raw payload; nothing reads it
    std::int32_t mlength = 0;           // UTF-8 bytes of the text given to Set; 0 otherwise
    std::int32_t dlength = 0;           // reserved; reset with the others
    std::int32_t position = 0;          // reserved; reset with the others

    // An empty message: no elements, empty CMD and text.
    Jstring() = default;
    // Parses `str` (see the banner); msg = str; CMD = its first "CMD" value.
    explicit Jstring(std::string_view str);

    // Replaces everything with the parse of `v`; mlength = its byte count.
    void Set(std::string_view v);

    // ---- building
    // CMD = cmd, then AddData("CMD", cmd).
    void setCMD(std::string_view cmd);
    // Replaces the value of the first element with this key in place, or appends a new element.
    void AddData(std::string_view cmd, std::string_view value);
    // As AddData with the decimal text of `value`.
    void AddDataInt(std::string_view cmd, std::int32_t value);
    // Rebuilds msg from the elements: "" for none, else every element joined by "&" (never a trailing "&").
    void MakeMSG();
    // Appends to msg only; a later MakeMSG drops it.
    void Add(std::string_view value);

    // ---- the text
    const std::optional<std::string>& getCMD() const { return CMD; }
    const std::string& getMsg() const { return msg; }
    std::vector<std::uint8_t> getBin() const { return ByteRo(msg); }
    std::int32_t Length() const { return static_cast<std::int32_t>(msg.size()); }
    static std::vector<std::uint8_t> ByteRo(std::string_view s);

    // ---- reading by key
    // Index of the first element with this key, or -1.
    std::int32_t GetIndexList(std::string_view cmd) const;
    bool findCMD(std::string_view dsc) const { return GetIndexList(dsc) >= 0; }
    std::optional<std::string> getParamStr(std::string_view dsc) const;
    // 0 when the key is missing; throws net::NumberFormatError on a value that is no number.
    std::int32_t getParamInt(std::string_view dsc) const;
    // As getParamInt, then removes the element (a value that is no number throws and removes nothing).
    std::int32_t getParamIntDel(std::string_view dsc);
    // As getParamStr, then removes the element.
    std::optional<std::string> getParamStrDel(std::string_view dsc);
    std::optional<std::vector<std::uint8_t>> getParamBIN(std::string_view dsc) const;
    // Replace the value of the first element with this key; a missing key changes nothing.
    void setParamInt(std::string_view dsc, std::int32_t value);
    void setParamStr(std::string_view dsc, std::string_view value);

    // ---- rows of a two-column table (the first row whose key equals dsc counts)
    static bool Equalstring(const Table& src, std::string_view dsc);
    static std::int32_t getParamInt(const Table& src, std::string_view dsc); // 0 when no row matches
    // As getParamInt, then empties the row's key and value so it matches no more.
    static std::int32_t getParamIntDel(Table& src, std::string_view dsc);
    static std::optional<std::string> getParamStr(const Table& src, std::string_view dsc);
    // Set the row's value; return its index, or -1 when no row matches.
    static std::int32_t setParamInt(Table& src, std::string_view dsc, std::int32_t value);
    static std::int32_t setParamStr(Table& src, std::string_view dsc, std::string_view value);

    // ---- other
    // Removes every "." from both, reads each as a decimal integer: ver >= ver2. Throws on no number.
    static bool checkVer(std::string_view ver, std::string_view ver2);
    // Drops elements and data, zeroes the counters, empties msg; CMD stays (senders setCMD next).
    void Clear();
    // Drops elements and data: the message is finished; using it afterwards is a caller error.
    void Del();

private:
    void ReplaceData(std::string_view cmd, std::string_view value);
    void parse(std::string_view text);
};
