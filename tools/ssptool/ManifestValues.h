#pragma once
// Checked conversions of manifest JSON values. Each throws ToolError naming the value's place in
// the manifest (for example "Media[2].Width") and what was expected.
#include "package/ScreenSaverFile.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <string>
#include <vector>

int64_t JsonInteger(const QJsonValue &v, const std::string &where, int64_t min, int64_t max);
bool JsonFlag(const QJsonValue &v, const std::string &where);
// A JSON string as UTF-8.
std::string JsonString(const QJsonValue &v, const std::string &where);
// A JSON string as a package text: Windows-1252, at most 255 bytes, no NUL.
std::string JsonPackageText(const QJsonValue &v, const std::string &where);
// UTF-8 text as a package text, with the same checks.
std::string PackageText(const std::string &utf8, const std::string &where);
QJsonObject JsonObject(const QJsonValue &v, const std::string &where);

// Throws when obj holds a key that is not among known.
void RejectUnknownKeys(const QJsonObject &obj, const std::vector<std::string> &known,
                       const std::string &where);

// Reads the settings keys present in obj into pkg; keys that are absent keep pkg's values.
// Signature and Version are checked but not applied: a package is always written with the
// current ones.
void ApplySettings(const QJsonObject &obj, TScreenSaverFile &pkg);
// Every settings key, in print order.
std::vector<std::string> SettingsKeys();
