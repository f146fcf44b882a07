#pragma once
// Who may follow or lead the band view: two codes of 6 digits, new each start, a token per
// join, and an address that keeps guessing codes refused for a while.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class BandAccess {
public:
    using Clock = std::chrono::steady_clock;
    // Fills the bytes with random ones; the system's source unless a test gives its own.
    using Random = std::function<void(unsigned char *bytes, std::size_t size)>;
    static void systemRandom(unsigned char *bytes, std::size_t size);

    enum class Role { Follow, Lead };
    enum class Outcome { Follow, Lead, Wrong, Refused };
    struct Join {
        Outcome outcome = Outcome::Wrong;
        std::string token;         // with Follow and Lead: 32 hex digits
        bool firstRefusal = false; // with Refused: the first answer of this address's block
    };
    struct Admission {
        bool refused = false;
        bool firstRefusal = false;
    };

    static constexpr int WrongCodesAllowed = 5;
    static constexpr Clock::duration Window = std::chrono::minutes(1);
    static constexpr std::size_t AddressesKept = 1024;
    static constexpr std::size_t TokensKept = 4096;

    explicit BandAccess(Random random = systemRandom);

    const std::string &followCode() const { return m_followCode; }
    const std::string &leadCode() const { return m_leadCode; }

    Join join(const std::string &address, const std::string &code, Clock::time_point now);
    // Whether the address may be answered at all now (a join, a live connection).
    Admission admit(const std::string &address, Clock::time_point now);
    std::optional<Role> role(const std::string &token) const;

    std::size_t addressesTracked() const { return m_addresses.size(); }

    // Whether a request's Host names this machine: an address written out (IPv6 in brackets),
    // or one of its own names, with a port or without, in any case, with one closing dot or none.
    // Any other name may be a foreign site's, resolved to this machine to read or lead the stage.
    static bool ownHost(const std::string &host, const std::vector<std::string> &ownNames);

private:
    struct Address {
        Clock::time_point wrong[WrongCodesAllowed] = {}; // the last wrong codes, oldest first
        int wrongCount = 0;
        std::optional<Clock::time_point> refusedUntil;
        bool refusalTold = false;
        Clock::time_point lastSeen;
    };

    std::string newCode();
    std::string newToken();
    std::uint32_t random32();
    Address &track(const std::string &address, Clock::time_point now);
    void prune(Clock::time_point now);

    Random m_random;
    std::string m_followCode;
    std::string m_leadCode;
    std::map<std::string, Address> m_addresses;
    std::map<std::string, Role> m_tokens;
    std::map<std::uint64_t, std::string> m_tokenOrder; // oldest token first, to keep their number bounded
    std::uint64_t m_tokensGiven = 0;
};
