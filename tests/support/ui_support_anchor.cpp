// Widget-side test helpers live in support/ui_*.cpp; this keeps the library non-empty.
namespace {
[[maybe_unused]] int g_uiSupport = 0;
}
