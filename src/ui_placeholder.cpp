// Keeps the ui library non-empty while its first views are being written.
namespace {
[[maybe_unused]] int g_uiLibrary = 0;
}
