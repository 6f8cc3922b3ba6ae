// A settings editor for the wizards' tests: it records the command keys it is
// asked for and answers them from a table (true when a key is not listed).
#pragma once
#include "wizards/WizardFlow.h"

#include <QStringList>
#include <map>

namespace wizardtest {

class FakeEditor : public wizflow::EditorPort {
public:
    std::map<QString, bool> results; // key -> result (true when not listed)
    QString model = "PRAX-4937";
    int select = 0;
    QStringList keys;             // every key asked for, in order
    QStringList macrosRun;        // the macro text at each "###ExecMacro###"
    int firstTabShown = 0;
    QString restored;             // the text last applied
    QString current = "CURRENT SETTINGS\r\n";

    bool clickCommandMenu(const QString& key) override
    {
        keys << key;
        if (key == "###ExecMacro###")
            macrosRun << macro;
        auto it = results.find(key);
        return it == results.end() ? true : it->second;
    }
    QString getModelName() override
    {
        keys << "model?";
        return model;
    }
    int selectResult() const override { return select; }
    QString macroText() const override { return macro; }
    void setMacroText(const QString& text) override { macro = text; }
    void showFirstTab() override { ++firstTabShown; }
    void setRestore(QString& text) override { restored = text; }
    QString getRestore() override { return current; }

    QString macro;
};

} // namespace wizardtest
