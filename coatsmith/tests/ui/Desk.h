// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desk for driving coatsmith's windows: a working folder, a game folder with a model whose
// folder holds the user's images, and the suite's own package tool.

#include "coatsmith/ui/Program.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FolderLists.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

namespace coatsmith::testing {

namespace fs = std::filesystem;

inline QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// A 64 x 64 true-colour TGA, or one of another size.
inline std::string Tga(int width = 64, int height = 64) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    return bytes + std::string(static_cast<size_t>(width * height * 4), '\x40');
}

struct Desk {
    testsupport::IsolatedHome home;
    testsupport::TempDir root;
    fs::path work = root / "work";
    fs::path data = root / "data";
    fs::path q3 = root / "Quake III Arena" / "baseq3";
    fs::path players = q3 / "models" / "players";
    fs::path sarge = players / "sarge";
    std::unique_ptr<coatsmith::ui::Program> program;

    Desk() {
        for (const fs::path& folder : {work, data, sarge / "old", players / "visor"})
            fs::create_directories(folder);
        testsupport::WriteFile(sarge / "face.tga", Tga());
        testsupport::WriteFile(sarge / "body.JPG", "jpeg");
        testsupport::WriteFile(sarge / "icon.TGA", Tga());
        testsupport::WriteFile(sarge / "notes.txt", "not an image");
        suite::ui::MessageBox::clearHistory();
        // A package underway in the same folder is waited for briefly, not for seconds.
        program =
            std::make_unique<coatsmith::ui::Program>(work, data, std::chrono::milliseconds(100));
    }

    // coatz.cfg with the game folder and, when given, the package tool's folder.
    void Configure(const std::string& wzdir = {}, const std::string& author = "Bob") {
        const std::string flag = wzdir.empty() ? "0" : "1";
        testsupport::WriteFile(work / "coatz.cfg",
                               "\"" + q3.string() + "\"\r\n\"" + flag + "\"\r\n\"" +
                                   (wzdir.empty() ? work.string() : wzdir) + "\"\r\n\"" + author +
                                   "\"\r\n\"bob@example.org\"\r\n\"\"\r\n");
    }

    // sarge.cfg: a head with two images and an upper body with one of them.
    void SargeModel() {
        testsupport::WriteFile(work / "sarge.cfg", ":01head\r\n:02upper\r\n#aaface\r\n#bbbody\r\n"
                                                   "01aah_head,models/players/sarge/\r\n"
                                                   "01--tag_head\r\n"
                                                   "02bbu_torso,models/players/sarge/\r\n");
    }

    template <class W> W* Current() const { return qobject_cast<W*>(program->Current()); }
};

// Opens a folder that the folder list shows as the user does, by a double click on it.
inline void OpenFolder(suite::ui::FolderList* list, const fs::path& folder) {
    const QModelIndex index = list->IndexOf(Q(folder));
    if (!index.isValid()) {
        qWarning("folder %s not shown", folder.c_str());
        return;
    }
    list->scrollTo(index);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Selects a file of a file list with a click.
inline void Select(QListWidget* list, const QString& name) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        qWarning("file %s not listed", qPrintable(name));
        return;
    }
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

inline QStringList Names(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace coatsmith::testing
