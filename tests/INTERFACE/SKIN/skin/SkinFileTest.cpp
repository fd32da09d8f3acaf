// Skin files: the written form, reading back, and what a reader does with odd lines.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "INTERFACE/SKIN/Skin.h"
#include "TestEnvironment.h"

TEST (SkinFile, WrittenSkinHoldsEveryKeyInOrderAndReadsBackEqual)
{
    ScopedTempFolder temp;
    TSKIN written;
    // Writing and then reading this key yields "aabbcc" in the check further down, and that
    // six-digit form then reads back unchanged.
    written.parseValue ("BASE_PALETTE.Bg0", "00aabbcc");          // alpha 0: no leading zeros
    written.parseValue ("PE.BASE.P_Y_Gap", "0.0036");
    written.parseValue ("TAB.Round_Size", "5");
    const auto file = temp.folder.getChildFile ("test.skin");
    // The second argument lets writeSkinFile replace a file that already exists; passing false
    // keeps an existing file, as a later test shows.
    ASSERT_TRUE (written.writeSkinFile (file, true));

    const auto text = file.loadFileAsString();
    // Matching two neighbouring lines as one string fixes the " = " separator, the "\r\n" line
    // ending and the order: Bg_Border comes straight after Base_Hue.
    EXPECT_TRUE (text.contains ("BASE_PALETTE.Base_Hue = 200\r\nBASE_PALETTE.Bg_Border = ff202020\r\n"));
    EXPECT_TRUE (text.contains ("\r\nBASE_PALETTE.Bg0 = aabbcc\r\n"));
    // Toggle keys are written as 1 or 0.
    EXPECT_TRUE (text.contains ("\r\nCVE.CV.Bezier_Fill_Use_Cv_Hue = 1\r\n"));
    juce::StringArray lines;
    lines.addLines (text);
    // Dropping empty strings removes the blank entry after the final line break, so the count
    // checks for one line per key with nothing extra.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), TSKIN::numKeys);
    for (int i = 0; i < TSKIN::numKeys; ++i)
        EXPECT_EQ (lines[i].upToFirstOccurrenceOf (" = ", false, false), written.keys()[(size_t) i].key);

    TSKIN read;
    read.readSkinFile (file);
    for (int i = 0; i < TSKIN::numKeys; ++i)
    {
        const auto& key = written.keys()[(size_t) i].key;
        // Reading always clears this colour's alpha, so its text loses the alpha byte and cannot
        // equal what was written.
        if (key == "WIDGETS_LOOK.Bg")
            EXPECT_EQ (read.valueText (i), "303030") << "read back with alpha 0";
        else
            EXPECT_EQ (read.valueText (i), written.valueText (i)) << key;
    }
}

TEST (SkinFile, ReadingSetsNamedKeysAndSkipsTheRest)
{
    // Each text is applied to a fresh skin, and the named key's valueText must equal the expected
    // string. "=5" without spaces leaves the built-in 3 because a line splits only at " = ". "12.5
    // degrees" reads its leading number, and the toggle reads 7 as 1.
    struct Case { const char* text; const char* key; const char* expected; };
    const Case cases[] = {
        { "TAB.Round_Size = 5", "TAB.Round_Size", "5" },
        { "TAB.Round_Size=5", "TAB.Round_Size", "3" },                       // other spacing: not a key
        { "BASE_PALETTE.Bg0 = 80ff0000", "BASE_PALETTE.Bg0", "80ff0000" },
        { "BASE_PALETTE.Bg0 = ", "BASE_PALETTE.Bg0", "0" },                  // nothing after the separator
        { "BASE_PALETTE.Bg0 = 0xff102030", "BASE_PALETTE.Bg0", "ff102030" },
        { "BASE_PALETTE.Bg0 = #ff102030", "BASE_PALETTE.Bg0", "ff102030" },
        { "BASE_PALETTE.Bg0 = zz", "BASE_PALETTE.Bg0", "0" },                // malformed colour
        { "BASE_PALETTE.Bg0 = 1122334455667788", "BASE_PALETTE.Bg0", "55667788" },   // the last eight digits
        { "SCOPE.Sum_Hue = 12.5 degrees", "SCOPE.Sum_Hue", "12.5" },
        { "SND_SELECTOR.Use_Snd_Hue = 7", "SND_SELECTOR.Use_Snd_Hue", "1" },
        { "SND_SELECTOR.Use_Snd_Hue = 0", "SND_SELECTOR.Use_Snd_Hue", "0" },
        { "WIDGETS_LOOK.Bg = ffaabbcc", "WIDGETS_LOOK.Bg", "aabbcc" },       // alpha cleared after reading
        { "TAB.Round_Size = 4\nTAB.Round_Size = 6", "TAB.Round_Size", "6" },   // the last line wins
        { "# a comment\r\nTAB.Round_Size = 7\rNO.SUCH.Key = 1", "TAB.Round_Size", "7" },
    };

    for (const auto& c : cases)
    {
        TSKIN skin;
        // The last case mixes "\r\n" and a lone "\r" as line breaks; the comment line and the
        // unknown key are passed over.
        skin.applySkinText (c.text);
        EXPECT_EQ (skin.valueText (skin.findKey (c.key)), c.expected) << c.text;

        // Nothing but the named key (and the background's alpha) changed.
        TSKIN reference;
        // A fresh skin gets only the value that was read, plus the cleared background alpha that
        // reading causes. Equal skinText then proves no other key moved. For the "zz" case, for
        // example, the reference parses "0".
        reference.parseValue (c.key, skin.valueText (skin.findKey (c.key)));
        reference.palette.WIDGETS_LOOK.Bg = reference.palette.WIDGETS_LOOK.Bg.withAlpha ((uint8_t) 0);
        EXPECT_EQ (skin.skinText(), reference.skinText()) << c.text;
    }
}

TEST (SkinFile, WritingKeepsExistingFilesUnlessAskedAndReportsFailure)
{
    ScopedTempFolder temp;
    TSKIN skin;
    const auto file = temp.folder.getChildFile ("current.skin");
    ASSERT_TRUE (file.replaceWithText ("TAB.Round_Size = 9\r\n"));

    // This returns true even though nothing was written, because with replacing off an existing
    // file counts as success.
    EXPECT_TRUE (skin.writeSkinFile (file, false));
    EXPECT_EQ (file.loadFileAsString(), "TAB.Round_Size = 9\r\n");

    const auto missing = temp.folder.getChildFile ("new.skin");
    EXPECT_TRUE (skin.writeSkinFile (missing, false));
    juce::StringArray lines;
    lines.addLines (missing.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), TSKIN::numKeys);

    // The missing parent folders are not created, so the write fails. A folder or a default File
    // as the target also fails.
    EXPECT_FALSE (skin.writeSkinFile (temp.folder.getChildFile ("no/such/folder/x.skin"), true));
    EXPECT_FALSE (skin.writeSkinFile (temp.folder, true));
    EXPECT_FALSE (skin.writeSkinFile (juce::File(), true));
}

TEST (SkinFile, AMissingFileChangesNoKeyButClearsTheBackgroundAlpha)
{
    TSKIN skin;
    skin.parseValue ("TAB.Round_Size", "8");
    // The path does not exist, so no key is read, yet the background alpha below still becomes 0:
    // the clearing happens whether or not a file was read.
    skin.readSkinFile (juce::File ("/nonexistent/quorbel/x.skin"));
    EXPECT_FLOAT_EQ (skin.palette.TAB.Round_Size, 8.0f);
    EXPECT_EQ (skin.palette.WIDGETS_LOOK.Bg.getAlpha(), 0);
}
