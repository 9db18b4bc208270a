#pragma once
// Where a hosted game's socket lives and how both sides reach it: a
// Unix-domain socket, mode 0600, in a folder of the player's own, mode 0700
// ($XDG_RUNTIME_DIR/zem, else /tmp/zem-UID). Nothing listens on a network
// port: a friend on another machine comes in through ssh.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zem {

inline constexpr std::string_view kDefaultDuelName = "duel";
inline constexpr std::size_t kLongestDuelName = 32;

// A socket that cannot be opened or reached: the message says why.
class DuelSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a game's name cannot name a socket ("" when it can): letters,
// digits, ".", "_" and "-", not starting with ".", at most 32 characters.
std::string duelNameProblem(std::string_view name);

// The folder the sockets are in, from the runtime folder given (the value
// of XDG_RUNTIME_DIR, or nullopt) and the player's user id.
std::string duelFolder(const std::optional<std::string>& runtimeFolder, unsigned userId);
std::string duelFolderHere();  // for this player, now

// Makes the folder (0700) where it is missing; refuses one that another
// user owns, that is no folder, or that others may enter.
void prepareDuelFolder(const std::string& folder);

// Opens the game's listening socket in the folder, mode 0600, after taking
// away a socket left by a host that has gone; refuses when a game of that
// name is hosted. Returns the descriptor (non-blocking).
int listenForGuests(const std::string& folder, std::string_view name);

// Connects to the game's socket after checking the folder and the socket
// are the player's own; the descriptor is blocking.
int connectToHost(const std::string& folder, std::string_view name);

// Whether the other end of a connection runs as this player.
bool peerIsThisPlayer(int descriptor);

}  // namespace zem
