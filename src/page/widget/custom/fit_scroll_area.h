#pragma once

#include <QScrollArea>
#include <QVBoxLayout>

// A scroll area that asks for all of its content's size, so a dialog frame
// sized to its body grows with the content up to the frame's bound and
// scrolls beyond it. Frameless, see-through, no horizontal scrolling.
class FitScrollArea final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FitScrollArea)
public:
    explicit FitScrollArea(QWidget *content = nullptr, QWidget *parent = nullptr)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        if (content)
            setContent(content);
    }

    // Takes `content`, see-through (setWidget makes it paint the window colour).
    void setContent(QWidget *content)
    {
        setWidget(content);
        content->setAutoFillBackground(false);
    }

    [[nodiscard]] QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    // Content that wraps (chips, text) asks for its height at the width given.
    [[nodiscard]] bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return widget() ? widget()->heightForWidth(width) : QScrollArea::heightForWidth(width);
    }
};

// A frameless scroll area filling `owner` (its only content), scrolling up and
// down only, its content resized to its width.
inline QScrollArea *fillWithScroll(QWidget *owner)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    return scroll;
}
