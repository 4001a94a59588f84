// Message texts: parsing never fails and splits at every "&"; a text whose pieces all have a value is made
// again exactly; a message built from the parsed keys and values reads back the same.
#include "FuzzCheck.h"
#include "net/Jstring.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Jstring parsed(text);
    ZEL_FUZZ_CHECK(parsed.m_list.size() == std::size_t(std::count(text.begin(), text.end(), '&')) + 1);
    ZEL_FUZZ_CHECK(parsed.getMsg() == text);
    bool everyValue = true;
    for (const Jstring::Element& e : parsed.m_list) {
        ZEL_FUZZ_CHECK(e.head.find('&') == std::string::npos && e.head.find('=') == std::string::npos);
        everyValue = everyValue && e.data.has_value();
        // The first element of a key is the one every lookup finds.
        const std::int32_t first = parsed.GetIndexList(e.head);
        ZEL_FUZZ_CHECK(first >= 0 && parsed.m_list[std::size_t(first)].head == e.head);
        ZEL_FUZZ_CHECK(parsed.getParamStr(e.head) == parsed.m_list[std::size_t(first)].data);
    }
    ZEL_FUZZ_CHECK(parsed.getCMD() == parsed.getParamStr("CMD"));

    Jstring remade(text);
    remade.MakeMSG();
    if (everyValue) {
        ZEL_FUZZ_CHECK(remade.getMsg() == text);
    }

    // Built element by element, made and parsed again: the same keys and values, absent ones as empty.
    Jstring built;
    for (const Jstring::Element& e : parsed.m_list) {
        built.m_list.emplace_back(e.head, e.data.value_or(std::string()));
    }
    built.MakeMSG();
    const Jstring back(built.getMsg());
    ZEL_FUZZ_CHECK(back.m_list.size() == parsed.m_list.size());
    for (std::size_t i = 0; i < back.m_list.size(); ++i) {
        ZEL_FUZZ_CHECK(back.m_list[i].head == parsed.m_list[i].head);
        ZEL_FUZZ_CHECK(back.m_list[i].data == parsed.m_list[i].data.value_or(std::string()));
    }

    // Consuming a key takes its elements in order, then finds none.
    Jstring consumed(text);
    const std::string& key = parsed.m_list.front().head;
    for (const Jstring::Element& e : parsed.m_list) {
        if (e.head == key) {
            ZEL_FUZZ_CHECK(consumed.getParamStrDel(key) == e.data);
        }
    }
    ZEL_FUZZ_CHECK(!consumed.findCMD(key));
    return 0;
}
