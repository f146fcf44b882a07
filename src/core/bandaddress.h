#pragma once
// Where the band view listens, as the command line gives it: "[ADDRESS:]PORT",
// ADDRESS an IPv4 or IPv6 literal (an IPv6 one may stand in brackets) or empty
// for every address of the machine, PORT from 0 (a free one) to 65535.
#include <optional>
#include <string>
#include <string_view>

struct BandAddress {
    static constexpr int DefaultPort = 4317;

    std::string address; // empty: every address
    int port = DefaultPort;

    bool operator==(const BandAddress &o) const { return address == o.address && port == o.port; }

    // The address and port written, or nothing when it is not one.
    static std::optional<BandAddress> parse(std::string_view text);
};
