#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The ten EXIF values stored with an uploaded photo, each possibly absent.
class ExifMap
{
public:
    // "Make", "Model", "Software", "ExposureTime", "FNumber", "ISOSpeedRatings",
    // "DateTimeOriginal", "Rating", "ExifImageWidth", "ExifImageLength".
    static const QStringList &keys();
    static constexpr int kKeyCount = 10;

    [[nodiscard]] std::optional<QString> value(const QString &key) const;
    // Unknown keys are ignored.
    void set(const QString &key, std::optional<QString> value);

    [[nodiscard]] bool isEmpty() const; // every value absent

    // All ten keys; an absent value is null.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toJsonText() const;
    // Reads what it knows of `o`: texts and numbers; anything else is absent.
    static ExifMap fromJson(const QJsonObject &o);

    friend bool operator==(const ExifMap &, const ExifMap &) = default;

private:
    std::array<std::optional<QString>, kKeyCount> m_values;
};
