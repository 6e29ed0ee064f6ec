// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the game's packages: the entries wanted, whole, or their names alone, and failures that
// name the archive.

#include "platform/ZipReader.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// helper, and the calling test goes on.
void WriteArchive(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
        // the entries have to stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, 0), 0);
    }
    // Puts a folder entry into each archive, which lets the tests show that both readers leave it
    // out.
    ASSERT_GE(zip_dir_add(zip, "models/", 0), 0);
    // This is the step that writes the archive to disk.
    ASSERT_EQ(zip_close(zip), 0);
}

TEST(ZipReader, ReadsTheWantedEntriesWhole) {
    testsupport::TempDir dir;
    // The length of 3 keeps the leading NUL, so the comparison fails if the reader treats the
    // bytes as a C string.
    const std::string binary("\0\x01\xFF", 3);
    WriteArchive(dir / "pak0.pk3", {{"models/a.skin", "a"}, {"maps/b.bsp", binary}});
    platform::Result<std::vector<platform::ZipEntry>> all =
        platform::ReadZipEntries(dir / "pak0.pk3", 100);
    ASSERT_TRUE(all) << all.error();
    ASSERT_EQ(all->size(), 2u); // the folder entry is left out
    EXPECT_EQ((*all)[1].name, "maps/b.bsp");
    EXPECT_EQ((*all)[1].bytes, binary);

    // The filter goes by name: models/a.skin passes, and maps/b.bsp is not returned.
    platform::Result<std::vector<platform::ZipEntry>> some = platform::ReadZipEntries(
        dir / "pak0.pk3", 100, [](std::string_view name) { return name.ends_with(".skin"); });
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 1u);
    EXPECT_EQ((*some)[0].bytes, "a");

    platform::Result<std::vector<std::string>> names = platform::ReadZipNames(dir / "pak0.pk3");
    ASSERT_TRUE(names) << names.error();
    // The names come in the order in which they were added, and are not sorted.
    EXPECT_EQ(*names, (std::vector<std::string>{"models/a.skin", "maps/b.bsp"}));
}

TEST(ZipReader, FailuresNameTheArchiveAndTheReason) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "damaged.pk3", "no zip at all");
    platform::Result<std::vector<platform::ZipEntry>> read =
        platform::ReadZipEntries(dir / "damaged.pk3", 100);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(),
              "Cannot open file " + (dir / "damaged.pk3").string() + ": Not a zip archive");
    platform::Result<std::vector<std::string>> names = platform::ReadZipNames(dir / "damaged.pk3");
    ASSERT_FALSE(names);
    // Both readers have to report an archive that can't be opened in the same words.
    EXPECT_EQ(names.error(), read.error());

    // At 101 bytes the entry is one over the limit of 100 passed below. The whole read then fails,
    // and the error names the entry as well as the archive.
    WriteArchive(dir / "big.pk3", {{"big.bin", std::string(101, 'x')}});
    read = platform::ReadZipEntries(dir / "big.pk3", 100);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(),
              "Cannot open file " + (dir / "big.pk3").string() + ": big.bin is too large");
}

} // namespace
