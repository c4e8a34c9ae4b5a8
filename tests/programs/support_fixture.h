#pragma once
// A fresh slot editor on a temporary data folder, driven by the scripted user on the scripted desktop.

#include "common/slot_settings.h"
#include "support/file_picker.h"
#include "support/preference_editor.h"
#include "support/support_program.h"
#include "tests/programs/program_fixture.h"

namespace programs_test {

class SupportTest : public ProgramTest {
protected:
    SupportTest() : ProgramTest(u"Support"_s) {}

    // Builds a fresh program with this command line on the same data folder and runs its start-up.
    support::SupportProgram& start(const QString& commandLine) {
        app.reset();
        app = std::make_unique<support::SupportProgram>(desktop, data.files(), store, commandLine);
        app->start();
        return *app;
    }

    // A value of the slot settings, "absent" when there is none.
    QString setting(const QString& section, const QString& key) const {
        return store.read(common::SlotApp, section, key, u"absent"_s);
    }
    void setSetting(const QString& section, const QString& key, const QString& value) {
        store.write(common::SlotApp, section, key, value);
    }

    std::unique_ptr<support::SupportProgram> app;
};

} // namespace programs_test
