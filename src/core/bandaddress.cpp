#include "core/bandaddress.h"

#include <arpa/inet.h>

#include <cstddef>

namespace {

bool isAddress(const std::string &address)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, address.c_str(), bytes) == 1 || inet_pton(AF_INET6, address.c_str(), bytes) == 1;
}

// Decimal digits only, no sign, no spaces: what strtol would also take ("+80", " 80") is no port.
std::optional<int> portOf(std::string_view digits)
{
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<BandAddress> BandAddress::parse(std::string_view text)
{
    // The port is after the last colon: an IPv6 address has colons of its own.
    const std::size_t colon = text.rfind(':');
    const std::optional<int> p = portOf(colon == std::string_view::npos ? text : text.substr(colon + 1));
    if (!p)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return BandAddress{std::string(), *p};
    std::string_view address = text.substr(0, colon);
    // "[::1]:4317" as in a web address, or bare: "::1:4317" is ::1, port 4317.
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    if (bracketed)
        address = address.substr(1, address.size() - 2);
    const std::string literal(address);
    if ((!literal.empty() || bracketed) && !isAddress(literal))
        return std::nullopt;
    return BandAddress{literal, *p};
}
