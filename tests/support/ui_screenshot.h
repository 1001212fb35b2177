#pragma once

#include <QString>

class QWidget;

// Saves a picture of `w` as <name>.png: into docs/ when QYC_WRITE_DOCS is
// set, otherwise into the build's screenshots folder (kept out of the repo).
// Returns the path written, empty on failure.
QString saveScreenshot(QWidget *w, const QString &name);
// The same, with the tip shown now (a window of its own) drawn where it shows over `w`.
QString saveScreenshotWithTip(QWidget *w, const QString &name);

// The repository's docs/ folder, from QYC_SOURCE_DIR (set by CTest); empty
// when that is not set.
QString docsDir();
