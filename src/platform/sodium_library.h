#pragma once

#include <sodium.h>

// libsodium, loaded on the first key made or sign-in sealed or opened, not at
// every start: a start signed out seals nothing. The pointers keep the types
// of the header we build against.
namespace SodiumLibrary {

struct Api
{
    decltype(&::randombytes_buf) randomBytes = nullptr;
    decltype(&::crypto_secretbox_easy) seal = nullptr;
    decltype(&::crypto_secretbox_open_easy) open = nullptr;
};

// Null when libsodium cannot be loaded or set up (said once on the terminal);
// loaded and set up once, from any thread.
[[nodiscard]] const Api *api();

} // namespace SodiumLibrary
