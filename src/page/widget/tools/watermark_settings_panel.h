#pragma once

#include <QPointer>
#include <QWidget>

class ColorSwatch;
class IconButton;
class MarkTypeSwitch;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SliderSetting;
class WatermarkToolController;

// The right column of the batch watermark dialog: the close button, the kind
// of mark, its text, colour and size or its picture and scale, opacity, angle,
// layout, the destination and, at the bottom, export, progress or the way to
// the result. While a run is on (or done) everything but the kind of mark is
// locked. Every control talks to the tool; the panel redraws when it changes.
class WatermarkSettingsPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkSettingsPanel)
public:
    static constexpr int kWidth = 260;
    static const QStringList &swatchColors(); // "FFFFFF", "62A3FF", "5DCF66", "FB6157"

    explicit WatermarkSettingsPanel(WatermarkToolController *controller, QWidget *parent = nullptr);

    [[nodiscard]] IconButton *closeButton() const { return m_close; }
    [[nodiscard]] MarkTypeSwitch *typeSwitch() const { return m_type; }
    [[nodiscard]] QLineEdit *textEdit() const { return m_text; }
    [[nodiscard]] QLineEdit *colorEdit() const { return m_colorEdit; }
    [[nodiscard]] QList<ColorSwatch *> swatches() const { return m_swatches; }
    [[nodiscard]] SliderSetting *sizeSetting() const { return m_size; }
    [[nodiscard]] SliderSetting *scaleSetting() const { return m_scale; }
    [[nodiscard]] SliderSetting *opacitySetting() const { return m_opacity; }
    [[nodiscard]] SliderSetting *rotateSetting() const { return m_rotate; }
    [[nodiscard]] QPushButton *markButton() const { return m_markButton; }
    [[nodiscard]] QRadioButton *singleRadio() const { return m_single; }
    [[nodiscard]] QRadioButton *tiledRadio() const { return m_tiled; }
    [[nodiscard]] QLineEdit *destinationField() const { return m_destination; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *resultButton() const { return m_result; }
    [[nodiscard]] QLabel *progressLabel() const { return m_progress; }
    [[nodiscard]] QLabel *endSummary() const { return m_endSummary; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QWidget *buildTextSettings();
    QWidget *buildImageSettings();
    QWidget *buildLayout();
    QWidget *buildDestination();
    QWidget *buildBottom();

    QPointer<WatermarkToolController> m_controller;
    IconButton *m_close = nullptr;
    MarkTypeSwitch *m_type = nullptr;
    QWidget *m_textSettings = nullptr;
    QWidget *m_imageSettings = nullptr;
    QLineEdit *m_text = nullptr;
    QList<ColorSwatch *> m_swatches;
    ColorSwatch *m_currentSwatch = nullptr;
    QLineEdit *m_colorEdit = nullptr;
    SliderSetting *m_size = nullptr;
    SliderSetting *m_scale = nullptr;
    SliderSetting *m_opacity = nullptr;
    SliderSetting *m_rotate = nullptr;
    QPushButton *m_markButton = nullptr;
    QRadioButton *m_single = nullptr;
    QRadioButton *m_tiled = nullptr;
    QLabel *m_singleLabel = nullptr;
    QLabel *m_tiledLabel = nullptr;
    QLineEdit *m_destination = nullptr;
    IconButton *m_folder = nullptr;
    QStackedWidget *m_bottom = nullptr;
    QPushButton *m_export = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_result = nullptr;
    QLabel *m_endSummary = nullptr; // photos of the run that got no file
};
