// The settings-text loader and the page models behind the editor: a settings
// text (bytes as a read or a command file brings them) is split, parsed and
// loaded through the loader's dispatch into the models of the camera, reading,
// symbology, prefix/suffix, label and preset pages and the camera tables; then
// every builder writes its lines, and loading those again must not fail.
#include "editor/CameraModel.h"
#include "editor/CameraTables.h"
#include "editor/GridHelpers.h"
#include "editor/PrefixSuffixModel.h"
#include "editor/ReadingOptionsModel.h"
#include "editor/SettingLoader.h"
#include "editor/SettingsText.h"
#include "editor/SymbologyModel.h"
#include "editor/SymbologyRules.h"
#include "fuzz_util.h"
#include "platform/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The models of one load.
struct Pages {
    camera::CameraModel cam;
    reading::ReadingOptionsModel options;
    symbology::SymbologyModel sym;
    prefix::Affix prefixAffix{"PREFIX"};
    prefix::Affix suffixAffix{"SUFFIX"};
    prefix::LabelsPresetModel labels;
    camtable::TextGrid grid;

    QString build(const QString& model) const
    {
        reading::OmniParts parts;
        parts.modelName = model;
        parts.symbology = sym.build();
        parts.labelsAndPreset = labels.fncSetLabels() + labels.fncSetPreset();
        parts.prefixLine = prefixAffix.build();
        parts.suffixLine = suffixAffix.build();
        return camtable::buildTable(grid) + cam.buildCamera(model) + cam.buildKova(model, true) +
               options.fncSetInfomation(model) + options.fncSetOmni(parts);
    }
};

// The pages being loaded. The load rules are made once and load into these.
Pages* current = nullptr;
symbology::SymbologyModel symbologyTarget;

const settingstext::SettingLoadRegistry& rules()
{
    static const settingstext::SettingLoadRegistry r = [] {
        settingstext::SettingLoadRegistry rules;
        for (const QString& key : camera::CameraModel::cameraKeys())
            rules.addKey(key, [key](const settingstext::SettingLine& l) { current->cam.loadKey(key, l.value, l.n); });
        rules.addKey(QStringLiteral("EDITDDMTBL"),
                     [](const settingstext::SettingLine& l) { current->cam.loadEditTable(l.n); });
        rules.addKey(QStringLiteral("ENABLEDDMTBL"),
                     [](const settingstext::SettingLine& l) { current->cam.loadEnableTables(l.n); });
        rules.addKey(QStringLiteral("DDMTBLLP"),
                     [](const settingstext::SettingLine& l) { current->cam.loadTableLoop(l.n); });
        for (int t = 0; t <= 8; ++t) {
            rules.addKey(QStringLiteral("SWS%1").arg(t),
                         [](const settingstext::SettingLine& l) { current->cam.setShutter(l.n); });
            rules.addKey(QStringLiteral("IPFUNC%1").arg(t),
                         [](const settingstext::SettingLine& l) { current->cam.setSteps(l.value); });
        }
        for (const QString& key : reading::ReadingOptionsModel::ownKeys())
            rules.addKey(key, [key](const settingstext::SettingLine& l) { current->options.loadKey(key, l.value, l.n); });
        // The symbology rules load into one model; it is copied in and out around a load.
        FUZZ_CHECK(symbology::registerSymbologyRules(rules, symbologyTarget));
        rules.addKey(QStringLiteral("PREFIX"),
                     [](const settingstext::SettingLine& l) { current->prefixAffix.load(l.value, l.n); });
        rules.addKey(QStringLiteral("SUFFIX"),
                     [](const settingstext::SettingLine& l) { current->suffixAffix.load(l.value, l.n); });
        for (const char* key : {"LABELS", "SEPA", "OUTFORM", "PREM"}) {
            const QString k = QString::fromLatin1(key);
            rules.addKey(k, [k](const settingstext::SettingLine& l) { current->labels.loadKey(k, l.n); });
        }
        for (const char* head : {"PR", "$N", "$C", "$S"})
            rules.addSetHead(QString::fromLatin1(head), [](const settingstext::SettingLine& l, const QString& t) {
                current->labels.loadSet(l.value, t);
            });
        return rules;
    }();
    return r;
}

void load(Pages& pages, const QString& text, bool verification)
{
    current = &pages;
    symbologyTarget = pages.sym;
    settingstext::loadText(text, rules(), {});
    pages.sym = symbologyTarget;
    camtable::loadGrid(pages.grid, text, verification);
    current = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool verification = in.ConsumeBool();
    const QString model = in.ConsumeBool() ? QStringLiteral("PRAX-4938") : QStringLiteral("PRAX-4937");
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QString text = platform::CodePage::toUnicode(QByteArray(bytes.data(), qsizetype(bytes.size())));

    for (const QString& raw : settingstext::splitLines(text)) {
        const settingstext::SettingLine line = settingstext::parseLine(raw);
        if (line.kind != settingstext::LineKind::Setting)
            continue;
        FUZZ_CHECK(line.hasEquals == (line.n != -1 || raw.contains(u'=')));
        (void)settingstext::settingNumber(line.value);
        (void)settingstext::setHead(line.value);
        if (const auto set = settingstext::decodeSymbologySet(line.value))
            FUZZ_CHECK(set->page >= 0 && set->page <= 14);
        (void)settingstext::isIgnoredKey(line.key);
    }

    Pages pages;
    camtable::initGrid(pages.grid, camtable::kTables, verification);
    load(pages, text, verification);
    const QString built = pages.build(model);
    // What the pages write loads again, into fresh pages and over the loaded ones.
    Pages again;
    camtable::initGrid(again.grid, camtable::kTables, verification);
    load(again, built, verification);
    load(pages, built, verification);
    (void)again.build(model);
    return 0;
}
