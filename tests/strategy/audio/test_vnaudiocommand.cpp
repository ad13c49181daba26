/*
 * Checks the text form of a command in both directions: the bytes toLine() writes, and the field
 * encoding that encodeField() and decodeField() share. Tables of cases cover ordinary values and
 * the characters with a meaning in the line format. A last test covers who owns the strings of a
 * command.
 */
#include "vnaudiocommand.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* what;
    VnAudioCommand command;
    QByteArray line;
};

TEST(VnAudioCommand, LinesByteForByte)
{
    // The fields stand in a fixed order: type, a 1 or 0 telling whether a species follows, the
    // species after a 1, the number, then two strings. Single spaces separate them and an empty
    // string keeps its separator, so "2 0 1  " ends in two spaces and "13 0 -1 /m/a.ogg " in one.
    const LineCase cases[] = {
        {"EnableMusic 1", VnAudioCommand(EnableMusic, 1, QString(), QString()), "2 0 1  "},
        {"StartMusic", VnAudioCommand(StartMusic, -1, QString(), QString()), "10 0 -1  "},
        {"AddToMusicList", VnAudioCommand(AddToMusicList, -1, "/m/a.ogg", QString()), "13 0 -1 /m/a.ogg "},
        {"AddUnitSound",
         VnAudioCommand(AddUnitSound, "/th/human/", -1, "order_move", "/th/human/sounds/order_move_01.ogg"),
         "51 1 /th/human/ -1 order_move /th/human/sounds/order_move_01.ogg"},
        {"AddGeneralSound",
         VnAudioCommand(AddGeneralSound, "/th/human/", 1, QString(), "/th/human/sounds/report_minimap_deactivated.ogg"),
         "52 1 /th/human/ 1  /th/human/sounds/report_minimap_deactivated.ogg"},
        // The characters that would end a field or a line are encoded.
        {"space in a path", VnAudioCommand(AddToMusicList, -1, "/m/a b.ogg", QString()), "13 0 -1 /m/a%20b.ogg "},
        {"line feed and carriage return", VnAudioCommand(PlaySound, "s", -1, "a\nb\rc", QString()),
         "50 1 s -1 a%0Ab%0Dc "},
        {"percent and backslash", VnAudioCommand(AddUnitSound, "/x y/", -1, "100%", "c:\\a"),
         "51 1 /x%20y/ -1 100%25 c:%5Ca"},
        {"Latin-1, one byte per character", VnAudioCommand(AddToMusicList, -1, QString::fromUtf8("/m/\xc3\xa9.ogg"), QString()),
         QByteArray("13 0 -1 /m/\xe9.ogg ")},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(c.command.toLine(), c.line) << c.what;
}

TEST(VnAudioCommand, FieldsRoundTrip)
{
    // The text "%20" has to travel as "%2520", or it would come back as a space.
    const char* texts[] = {"", "plain", "/m/a b.ogg", "a\nb", "cr\r", "100%", "%20", "back\\slash", "%", "%4", "%zz"};
    for (const char* t : texts) {
        const QString text = QString::fromLatin1(t);
        const QByteArray encoded = VnAudioCommand::encodeField(text);
        EXPECT_FALSE(encoded.contains(' ')) << t;
        EXPECT_FALSE(encoded.contains('\n')) << t;
        EXPECT_EQ(VnAudioCommand::decodeField(encoded), text) << t;
    }
}

// Only the five codes the writer makes are read back; any other "%" is part
// of the name, as a file called a%41.wav has it.
TEST(VnAudioCommand, OnlyTheWritersCodesAreDecoded)
{
    // Decoding takes one pass: "%2520" gives "%20" and is not decoded again. In "%%20" the first
    // percent sign starts no code and stays. Lower-case hex digits make no code either.
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"%25", "%"},     {"%20", " "},     {"%0A", "\n"},     {"%0D", "\r"},        {"%5C", "\\"},
        {"a%41.wav", "a%41.wav"},           {"%e9", "%e9"},     {"%0a%0d%5c", "%0a%0d%5c"},
        {"50%", "50%"},   {"%4", "%4"},     {"%g1", "%g1"},     {"%2520", "%20"},      {"%%20", "% "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VnAudioCommand::decodeField(c.field), QString::fromLatin1(c.text)) << c.field;
}

TEST(VnAudioCommand, ConstructorsKeepTheirOwnStrings)
{
    QString name = QStringLiteral("order_move");
    VnAudioCommand c(PlaySound, QStringLiteral("/th/human/"), -1, name, QString());
    // Writing to name detaches it from shared string data, so a command that merely referred to
    // name would now show "Xrder_move".
    name[0] = QLatin1Char('X');
    EXPECT_EQ(c.dataString1, QStringLiteral("order_move"));
    EXPECT_EQ(c.species, QStringLiteral("/th/human/"));
    VnAudioCommand plain(StopMusic, -1, QString(), QString());
    EXPECT_TRUE(plain.species.isEmpty());
}

} // namespace
