#pragma once

#include <QWidget>

class HomeTitleBar final : public QWidget
{
    Q_OBJECT
public:
    explicit HomeTitleBar(QWidget *parent = nullptr);
};
