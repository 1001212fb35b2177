/*
 * Edits the tags and the remark of one photo, which is either a draft of a project or a local
 * photo of a run. Each constructor stores its own source and then calls build(), which lays out
 * the widgets and ends in rebuildOffers() to show what may be marked. Edits stay in m_tags and
 * m_remark until save(). A local photo is written to its run at once, while a draft waits for
 * PhotoDraftService and is then copied into the controllers that show it. Cancelling closes the
 * dialog without writing anything.
 */
#include "page/widget/pick/photo_remark_dialog.h"

#include "controller/pick/project_local_select_controller.h"
#include "controller/pick/project_local_selected_controller.h"
#include "controller/tools/pick/select_controller.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/pick_image.h"
#include "service/photo_draft_service.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One tag: green border and text when chosen, faint white text otherwise.
class TagChip final : public QAbstractButton
{
public:
    // The chosen state is fixed for the life of a chip; a click changes m_tags, and
    // rebuildOffers() makes new chips from it.
    TagChip(const QString &tag, bool chosen, QWidget *parent)
        : QAbstractButton(parent)
        , m_chosen(chosen)
    {
        setText(tag);
        setObjectName(QStringLiteral("tagChip"));
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(13));
    }
    [[nodiscard]] bool chosen() const { return m_chosen; }
    // Leaves 12 pixels on each side of the text: a tag 40 pixels wide gets a chip of 64 x 28.
    [[nodiscard]] QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 28}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_chosen ? QPen(Theme::accent, 1) : Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x3A, 0x3E));
        // The half-pixel inset keeps the one-pixel border crisp and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.setPen(m_chosen ? Theme::accent : QColor(255, 255, 255, 128));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_chosen;
};

QStringList splitTags(const std::optional<QString> &tags)
{
    // Splitting an empty string would give a list with one empty tag, and so a blank chip. "a,b"
    // gives {a, b}.
    if (!tags || tags->isEmpty())
        return {};
    return tags->split(QLatin1Char(','));
}

std::optional<QString> joinedOrAbsent(const QStringList &tags)
{
    // The reverse of splitTags(): {a, b} becomes "a,b", and no tags become an absent value, not an
    // empty string.
    return tags.isEmpty() ? std::nullopt : std::optional<QString>(tags.join(QLatin1Char(',')));
}

std::optional<QString> textOrAbsent(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// The part both public constructors share. The context is kept so that messages can still be shown
// there once this dialog has closed.
PhotoRemarkDialog::PhotoRemarkDialog(QWidget *body, QObject *context, QWidget *parent)
    : CommonDialog({.width = 400, .height = 800, .title = QString()}, body, parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("photoRemarkDialog"));
}

PhotoRemarkDialog::PhotoRemarkDialog(PhotoDraft photo, Project project, ProjectLocalSelectController *run,
                                     ProjectLocalSelectedController *picks, QObject *context, QWidget *parent)
    : PhotoRemarkDialog(new QWidget, context, parent)
{
    // All fields are set before build(), whose last step reads the project to decide which tags
    // and remark box to offer.
    m_draft = std::move(photo);
    m_project = std::move(project);
    m_draftRun = run;
    m_picks = picks;
    build(CommonUtil::scaleImage(m_draft.url, 500), false, m_draft.originalName, m_draft.tags, m_draft.remark);
}

PhotoRemarkDialog::PhotoRemarkDialog(LocalPhoto photo, SelectController *run, QObject *context, QWidget *parent)
    : PhotoRemarkDialog(new QWidget, context, parent)
{
    // Must be set before build(): offeredTags() and remarkShown() use it to choose between the run
    // and the project.
    m_local = true;
    m_photo = std::move(photo);
    m_localRun = run;
    build(m_photo.path, true, m_photo.fileName(), m_photo.tags, m_photo.remark);
    // The preset may arrive while the dialog is open.
    if (run)
        connect(run, &Controller::changed, this, &PhotoRemarkDialog::rebuildOffers);
}

RouteHandle PhotoRemarkDialog::open(PhotoRemarkDialog *dialog)
{
    return CommonDialog::open(dialog);
}

void PhotoRemarkDialog::build(const QString &picture, bool local, const QString &name,
                              const std::optional<QString> &tags, const std::optional<QString> &remark)
{
    // Works on copies; the photo's own record keeps its old tags and remark until saving succeeds.
    m_tags = splitTags(tags);
    m_remark = remark.value_or(QString());

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(24, 4, 24, 24);
    column->setSpacing(10);
    auto *image = new PickImage(body());
    image->setObjectName(QStringLiteral("remarkPicture"));
    image->setFixedHeight(120);
    image->setRadius(4);
    image->setSource(picture, local, 500);
    column->addWidget(image);
    QLabel *title = Theme::label(name, {.px = 13, .color = Theme::textSecondary, .align = Qt::AlignCenter});
    title->setObjectName(QStringLiteral("remarkName"));
    column->addWidget(title);

    m_offers = new QWidget(body());
    auto *offers = new QVBoxLayout(m_offers);
    offers->setContentsMargins(0, 6, 0, 0);
    offers->setSpacing(8);
    m_tagHeading = Theme::label(QStringLiteral("可标记："), {.px = 14});
    offers->addWidget(m_tagHeading);
    m_chips = new QWidget(m_offers);
    m_chipFlow = new FlowLayout(m_chips, 5, 5);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    offers->addWidget(m_chips);
    m_remarkHeading = Theme::label(QStringLiteral("可备注："), {.px = 14});
    offers->addSpacing(6);
    offers->addWidget(m_remarkHeading);
    m_remarkBox = new MultiLineTextBox(kMaxRemark, 4, 4, m_offers);
    m_remarkBox->setObjectName(QStringLiteral("remarkBox"));
    m_remarkBox->setPlaceholderText(QStringLiteral("输入修片备注"));
    // Filled before the signal is connected, so the initial text does not count as an edit.
    m_remarkBox->setText(m_remark);
    // Keeps m_remark in step with the box on every change, so saving need not read the widget.
    connect(m_remarkBox, &QPlainTextEdit::textChanged, this, [this] { m_remark = m_remarkBox->text(); });
    offers->addWidget(m_remarkBox);
    column->addWidget(m_offers);
    column->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    auto *cancel = new PlainButton(QStringLiteral("取消"), body());
    cancel->setObjectName(QStringLiteral("remarkCancel"));
    cancel->setFixedHeight(36);
    connect(cancel, &QAbstractButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    auto *done = new FilledButton(QStringLiteral("完成"), body());
    done->setObjectName(QStringLiteral("remarkDone"));
    done->setFixedHeight(36);
    connect(done, &QAbstractButton::clicked, this, [this] { save(); });
    m_done = done;
    buttons->addWidget(cancel, 1);
    buttons->addWidget(done, 1);
    column->addLayout(buttons);
    // Has to come last, since it shows, hides and fills the widgets created above.
    rebuildOffers();
}

QStringList PhotoRemarkDialog::offeredTags() const
{
    if (!m_local)
        return splitTags(m_project.tags);
    // The run's settings can still be absent when the dialog opens. The list is then empty until
    // the run reports a change and rebuildOffers() asks again.
    if (!m_localRun || !m_localRun->projectSetting())
        return {};
    return splitTags(m_localRun->projectSetting()->tags);
}

bool PhotoRemarkDialog::remarkShown() const
{
    // A draft follows its project's remark setting, a local photo follows its run; without a run
    // no remark is offered.
    if (!m_local)
        return m_project.statusRemark > 0;
    return m_localRun && m_localRun->offersRemark();
}

void PhotoRemarkDialog::rebuildOffers()
{
    const QStringList offered = offeredTags();
    while (QLayoutItem *item = m_chipFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &tag : offered) {
        // Tags are compared by their exact text, so a stored tag lights up only the chip with the
        // same spelling.
        auto *chip = new TagChip(tag, m_tags.contains(tag), m_chips);
        // The tag is captured by value, as the loop's reference ends with this function.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] { checkTag(tag); });
        m_chipFlow->addWidget(chip);
    }
    m_tagHeading->setVisible(!offered.isEmpty());
    m_chips->setVisible(!offered.isEmpty());
    const bool remark = remarkShown();
    m_remarkHeading->setVisible(remark);
    m_remarkBox->setVisible(remark);
    // With neither tags nor a remark on offer the whole block goes, its spacing included, leaving
    // the picture, the name and the buttons.
    m_offers->setVisible(!offered.isEmpty() || remark);
    // Fits the dialog to its contents after parts have appeared or gone.
    adjustSize();
}

void PhotoRemarkDialog::checkTag(const QString &tag)
{
    // Tags the list no longer offers stay chosen and are saved again.
    if (m_tags.contains(tag))
        m_tags.removeAll(tag);
    else
        m_tags << tag;
    // Newly chosen tags go to the end of m_tags, so they are saved in the order of choosing: with
    // {a, b}, clicking a twice gives {b, a}.
    rebuildOffers();
}

void PhotoRemarkDialog::setRemark(const QString &remark)
{
    m_remarkBox->setText(remark);
    // Read back from the box, so that m_remark matches what the box holds and not merely what was
    // passed in.
    m_remark = m_remarkBox->text();
}

QCoro::Task<> PhotoRemarkDialog::save()
{
    if (m_local) {
        saveLocal();
        co_return;
    }
    // A second click while the request is running does nothing. The local branch needs no such
    // guard, as it finishes without waiting.
    if (m_saving)
        co_return;
    m_saving = true;
    co_await saveDraft();
}

void PhotoRemarkDialog::saveLocal()
{
    // Every view of the run works on the run's records, found by path.
    if (m_localRun)
        m_localRun->setNotes(m_photo.path, joinedOrAbsent(m_tags), textOrAbsent(m_remark));
    m_photo.tags = joinedOrAbsent(m_tags);
    m_photo.remark = textOrAbsent(m_remark);
    // Copied to a local before closing, so that the message does not depend on a member of the
    // closing dialog.
    const QPointer<QObject> opener = m_context;
    CommonDialog::closeOf(this, true);
    ViewUtil::showInfoBar(opener, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
}

QCoro::Task<> PhotoRemarkDialog::saveDraft()
{
    // The dialog may be destroyed during either wait below. The coroutine therefore works on local
    // copies and touches members only after testing this pointer.
    QPointer self(this);
    const QPointer<QObject> opener = m_context;
    const PhotoDraft photo = m_draft;
    const QStringList tags = m_tags;
    const QString remark = m_remark;
    // Taken before the wait: the dialog may be gone when the answer comes.
    const QPointer<ProjectLocalSelectController> run = m_draftRun;
    const QPointer<ProjectLocalSelectedController> picks = m_picks;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    const Result<bool> reply = co_await PhotoDraftService::remarkAndTag(photo, tags, remark);
    // An accepted reply without data, or with false as data, counts as a failure too.
    if (!(reply.isOk() && reply.data.value_or(false))) {
        if (self) {
            ViewUtil::hideLoadingDialog(loading);
            // Lets the user try again; the dialog stays open with the edits in place.
            m_saving = false;
            ViewUtil::showInfoBar(this, {.title = QStringLiteral("操作失败："), .content = reply.message});
        }
        co_return;
    }
    // Noting a photo that is not yet picked also picks it. Saving with no tags and no remark does
    // not, so clearing the notes leaves the status alone.
    if (photo.status == 0 && (!tags.isEmpty() || !remark.isEmpty())) {
        // Looks up the run's present record, because the copy in photo dates from before the wait.
        // A draft the run does not know is still passed to check().
        const PhotoDraft *known = run ? run->findDraft(photo.id) : nullptr;
        // Picked meanwhile (in the grid or the gallery): nothing to pick.
        if (run && (!known || known->status == 0) && Controller::isShown(opener))
            co_await run->check(opener, photo);
    }
    // Hidden only now, so that the loading dialog covers both the saving and the picking.
    ViewUtil::hideLoadingDialog(loading);
    // Done before the test of self: the controllers must learn the new notes even if this dialog
    // has gone. Each pointer is tested anew because its controller may have been deleted during
    // the waits.
    if (run)
        run->setNotes(photo.id, joinedOrAbsent(tags), textOrAbsent(remark));
    if (picks)
        picks->setNotes(photo.id, joinedOrAbsent(tags), textOrAbsent(remark));
    if (!self)
        co_return;
    // From here on members are used, which is allowed only because self was found alive just
    // above.
    m_draft.tags = joinedOrAbsent(tags);
    m_draft.remark = textOrAbsent(remark);
    CommonDialog::closeOf(this, true);
    ViewUtil::showInfoBar(opener, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
}
