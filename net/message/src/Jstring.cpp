/*
 * Parses and builds messages made of key=value fields joined by "&", and offers similar lookups on
 * tables of rows. Text goes through parse into m_list, and the key getters and setters work on
 * that list. The text in msg is a separate copy, so a changed field shows up there only after
 * MakeMSG. Keys may repeat; a lookup settles on the first match.
 */
#include "net/Jstring.h"

#include "net/NumberFormat.h"

#include <string>

namespace {

// A field that was read without "=" has no value and throws here, just as bad digits do. A missing
// key never gets this far: the callers return 0 for it.
std::int32_t toInt(const std::optional<std::string>& value) {
    if (!value)
        throw net::NumberFormatError("not a decimal 32-bit integer: an absent value");
    return net::parseInt32(*value);
}

// The first row with at least two items whose key equals dsc, or -1.
std::int32_t findRow(const Jstring::Table& src, std::string_view dsc) {
    for (std::size_t i = 0; i < src.size(); ++i)
        if (src[i].size() >= 2 && src[i][0] == dsc)
            return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace

// ---- Element

Jstring::Element::Element(std::string_view v) {
    // Only the first "=" splits: "A=1=2" gives head "A" and data "1=2". With no "=", the whole
    // text is the head and data stays absent, which is not the same as the empty data of "A=".
    std::size_t eq = v.find('=');
    head = std::string(v.substr(0, eq));
    if (eq != std::string_view::npos)
        data = std::string(v.substr(eq + 1));
}

Jstring::Element::Element(std::string h, std::optional<std::string> d)
    : head(std::move(h)), data(std::move(d)) {}

std::string Jstring::Element::Make() const {
    return MakeEND() + "&";
}

// An absent value is written like an empty one, so a field parsed from "A" comes back as "A=".
std::string Jstring::Element::MakeEND() const {
    return head + "=" + data.value_or(std::string());
}

// ---- construction and parsing

Jstring::Jstring(std::string_view str) : msg(str) {
    parse(str);
    CMD = getParamStr("CMD");
}

void Jstring::Set(std::string_view v) {
    // parse only appends, so the old fields have to go first.
    m_list.clear();
    parse(v);
    msg = std::string(v);
    mlength = static_cast<std::int32_t>(v.size());
    dlength = 0;
    position = 0;
    CMD = getParamStr("CMD");
}

// Every "&" ends a field and the rest is always one more: "A=1&" gives two fields, the second with
// an empty head, and empty text gives a single empty field.
void Jstring::parse(std::string_view text) {
    std::size_t start = 0;
    for (;;) {
        std::size_t amp = text.find('&', start);
        m_list.emplace_back(text.substr(start, amp == std::string_view::npos ? amp : amp - start));
        if (amp == std::string_view::npos)
            return;
        start = amp + 1;
    }
}

// ---- building

void Jstring::setCMD(std::string_view cmd) {
    CMD = std::string(cmd);
    AddData("CMD", cmd);
}

// Overwrites the first field with this key where it stands, or appends a new one. ReplaceData
// differs in that it ignores an unknown key.
void Jstring::AddData(std::string_view cmd, std::string_view value) {
    std::int32_t i = GetIndexList(cmd);
    if (i >= 0)
        m_list[static_cast<std::size_t>(i)].data = std::string(value);
    else
        m_list.emplace_back(std::string(cmd), std::string(value));
}

void Jstring::AddDataInt(std::string_view cmd, std::int32_t value) {
    AddData(cmd, std::to_string(value));
}

void Jstring::MakeMSG() {
    msg.clear();
    for (std::size_t i = 0; i < m_list.size(); ++i)
        msg += i + 1 < m_list.size() ? m_list[i].Make() : m_list[i].MakeEND();
}

// The added text is not parsed into m_list, so getters do not see it and the next MakeMSG discards
// it.
void Jstring::Add(std::string_view value) {
    msg += value;
}

std::vector<std::uint8_t> Jstring::ByteRo(std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// ---- reading by key

std::int32_t Jstring::GetIndexList(std::string_view cmd) const {
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].head == cmd)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::optional<std::string> Jstring::getParamStr(std::string_view dsc) const {
    std::int32_t i = GetIndexList(dsc);
    if (i < 0)
        return std::nullopt;
    return m_list[static_cast<std::size_t>(i)].data;
}

// A missing key gives 0, which the caller cannot tell from a real 0.
std::int32_t Jstring::getParamInt(std::string_view dsc) const {
    std::int32_t i = GetIndexList(dsc);
    return i < 0 ? 0 : toInt(m_list[static_cast<std::size_t>(i)].data);
}

std::int32_t Jstring::getParamIntDel(std::string_view dsc) {
    std::int32_t i = GetIndexList(dsc);
    if (i < 0)
        return 0;
    // Converted before the erase: if the value is no number, the exception leaves the field in the
    // list.
    std::int32_t value = toInt(m_list[static_cast<std::size_t>(i)].data);
    m_list.erase(m_list.begin() + i);
    return value;
}

std::optional<std::string> Jstring::getParamStrDel(std::string_view dsc) {
    std::int32_t i = GetIndexList(dsc);
    if (i < 0)
        return std::nullopt;
    std::optional<std::string> value = std::move(m_list[static_cast<std::size_t>(i)].data);
    m_list.erase(m_list.begin() + i);
    return value;
}

std::optional<std::vector<std::uint8_t>> Jstring::getParamBIN(std::string_view dsc) const {
    std::optional<std::string> value = getParamStr(dsc);
    if (!value)
        return std::nullopt;
    return ByteRo(*value);
}

void Jstring::setParamInt(std::string_view dsc, std::int32_t value) {
    ReplaceData(dsc, std::to_string(value));
}

void Jstring::setParamStr(std::string_view dsc, std::string_view value) {
    ReplaceData(dsc, value);
}

void Jstring::ReplaceData(std::string_view cmd, std::string_view value) {
    std::int32_t i = GetIndexList(cmd);
    if (i >= 0)
        m_list[static_cast<std::size_t>(i)].data = std::string(value);
}

// ---- table rows

bool Jstring::Equalstring(const Table& src, std::string_view dsc) {
    return findRow(src, dsc) >= 0;
}

std::int32_t Jstring::getParamInt(const Table& src, std::string_view dsc) {
    std::int32_t i = findRow(src, dsc);
    return i < 0 ? 0 : net::parseInt32(src[static_cast<std::size_t>(i)][1]);
}

// The row is blanked rather than erased, so the indexes of the other rows stay valid. A bad number
// throws before anything is cleared.
std::int32_t Jstring::getParamIntDel(Table& src, std::string_view dsc) {
    std::int32_t i = findRow(src, dsc);
    if (i < 0)
        return 0;
    Row& row = src[static_cast<std::size_t>(i)];
    std::int32_t value = net::parseInt32(row[1]);
    row[0].clear();
    row[1].clear();
    return value;
}

std::optional<std::string> Jstring::getParamStr(const Table& src, std::string_view dsc) {
    std::int32_t i = findRow(src, dsc);
    if (i < 0)
        return std::nullopt;
    return src[static_cast<std::size_t>(i)][1];
}

std::int32_t Jstring::setParamInt(Table& src, std::string_view dsc, std::int32_t value) {
    return setParamStr(src, dsc, std::to_string(value));
}

// Returns the index of the changed row, or -1 when none matches; no row is added.
std::int32_t Jstring::setParamStr(Table& src, std::string_view dsc, std::string_view value) {
    std::int32_t i = findRow(src, dsc);
    if (i >= 0)
        src[static_cast<std::size_t>(i)][1] = std::string(value);
    return i;
}

// ---- other

bool Jstring::checkVer(std::string_view ver, std::string_view ver2) {
    // Dots are dropped and the rest is read as one number, so "1.2.3" against "1.2.2" compares 123
    // with 122. Text that is not a number without its dots throws.
    auto digits = [](std::string_view v) {
        std::string out;
        for (char c : v)
            if (c != '.')
                out += c;
        return net::parseInt32(out);
    };
    return digits(ver) >= digits(ver2);
}

void Jstring::Clear() {
    m_list.clear();
    data.clear();
    data.shrink_to_fit();
    mlength = 0;
    dlength = 0;
    position = 0;
    msg.clear();
}

// Gives back the memory of the fields and of data, while msg, CMD and the counters keep their
// values.
void Jstring::Del() {
    m_list.clear();
    m_list.shrink_to_fit();
    data.clear();
    data.shrink_to_fit();
}
