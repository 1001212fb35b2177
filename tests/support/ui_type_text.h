#pragma once

#include <QString>

class QWidget;

// Types `text` into `w` as a user would: ASCII by keys, anything else as the
// input method's committed string (QTest's key clicks know ASCII only).
void typeText(QWidget *w, const QString &text);
