#pragma once

// Qt's own file dialogs behind FileDialogs (platform/file_dialogs.h): the
// window installs them when it is built, so that the layers below it ask
// their questions without seeing a widget.
namespace SystemFileDialogs {

void install();

} // namespace SystemFileDialogs
