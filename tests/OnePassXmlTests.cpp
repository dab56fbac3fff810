// Guards the one-pass XML reader that the settings gate and the sample type database use
// in place of the framework's parser, which takes time growing with the square of a
// value's entities (a settings value of a million "&lt;" held the start for 22 s) or of
// the "&" in a text. The reader must give the framework's tree for every document the
// framework reads, refuse where it fails, and take time linear in the text. Bytes that are
// not UTF-8 (a lead byte whose continuation is missing at the end of an instruction, a
// comment, a text or a value) took the reader, and the framework's parser, past the text's
// end: such a text is read as a whole-file read takes it, converted before parsing.
#include "state/OnePassXml.h"
#include "state/SafeXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace quav::state;

namespace
{
// The bytes as they are, UTF-8 or not (fromUTF8 would only assert on them).
juce::String rawText (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

// The framework's tree of the text as a whole-file read gives it (converted when it is not
// UTF-8, which the framework's parser cannot walk) and ours of the text as it is.
void expectSameAsFramework (const juce::String& text)
{
    SCOPED_TRACE (juce::String (text.toRawUTF8(), 200).toStdString());
    const auto framework = juce::parseXML (walkableXmlText (text));
    const auto ours = parseXmlOnePass (text);
    ASSERT_EQ (ours != nullptr, framework != nullptr);
    if (framework != nullptr)
    {
        const auto format = juce::XmlElement::TextFormat().withoutHeader();
        EXPECT_EQ (ours->toString (format), framework->toString (format));
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false));
    }
}

double secondsToParse (const juce::String& text, std::unique_ptr<juce::XmlElement>& root)
{
    const auto start = std::chrono::steady_clock::now();
    root = parseXmlOnePass (text);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST (OnePassXml, GivesTheFrameworksTreeForEachDocument)
{
    const char* const documents[] = {
        "",
        "   ",
        "not xml",
        "<A/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>\r\n  <VALUE name=\"k\" "
        "val=\"v\"/>\r\n</PROPERTIES>",
        "<A a='1' b=\"2\" c = ' 3 '>text</A>",
        "<A v=\"&lt;&gt;&amp;&quot;&apos;&LT;&Amp;\"/>",
        "<A v=\"&#60;&#x3C;&#X3c;&#x263A;&#128512;&#x1F600;\"/>",
        "<A v=\"&#x;&#;&#12a;&#x12g4;&#x123456789;&#1234567890123;&#xFFFFFFFF;\"/>",
        "<A v=\"&unknown;&;&&amp;\"/>",
        "<A v=\"a&b\"/>",
        "<A v=\"&b\" w=\"x;\"/>",
        "<A>&lt;B/&gt;&#10;&unknown;&;</A>",
        "<A>&<B c='1'/>;after</A>",
        "<A>&<B><C/></B>;</A>",
        "<A>one &amp; two<B/>three</A>",
        "<A>&&&</A>",
        "<A>& &amp;</A>",
        "<A>\r\n  line\r\n\r  two\n</A>",
        "<A>   <B/>   </A>",
        "<A><![CDATA[<not> &amp; a tag]]><![CDATA[]]></A>",
        "<A><!-- c --><!----><!-->--><B/><?pi ?><?>?></A>",
        "<A <!-- in the tag --> b='1' <?pi?> c='2'/>",
        "<!-- before --><?pi?>\n<A/> after",
        "<A><B></A>",
        "<A><B></C></A>",
        "<A b='1/>",
        "<A b=1/>",
        "<A b/>",
        "<A><",
        "<A>< B/></A>",
        "< A/>",
        "<A>text",
        "<A><!-- never closed</A>",
        "<A><![CDATA[never closed</A>",
        "<A>&#12",
        "<\xc3\xa9l\xc3\xa9ment \xc3\xa9t\xc3\xa9='\xe2\x82\xac &#233;'>\xe2\x98\xba</\xc3\xa9l\xc3\xa9ment>",
        "<A v='\"' w=\"'\"/>",
        "<A v='&apos;' />",
        "<A:b c.d='1' e-f='2' _g='3'/>",
    };
    for (const auto* text : documents)
        expectSameAsFramework (juce::String::fromUTF8 (text));
}

TEST (OnePassXml, ReadsBytesThatAreNotUtf8AsAWholeFileReadTakesThem)
{
    // Lead bytes of the 2, 3 and 4-byte forms alone, and with some of their continuation,
    // where each construct or the text ends ("%" marks the place).
    const char* const leads[] = { "\xc3", "\xe2", "\xf4", "\xe2\x82", "\xf4\x8f\xbf", "\xe9" };
    const char* const places[] = {
        "<A <?p%?>/>",
        "<A <!--%-->/>",
        "<A><?p%?><B/></A>",
        "<A><!--%--></A>",
        "<?p%?><A/>",
        "<!--%--><A/>",
        "<A>x%",
        "<A>%",
        "<A>x%</A>",
        "<A>&q%;</A>",
        "<A b=\"%\"/>",
        "<A b='x%' c='y'/>",
        "<A b=\"&#65;%\">t</A>",
        "<A><![CDATA[%]]></A>",
        "<A%/>",
        "<A b%='1'/>",
        "<A/>%",
        "<A></A>%",
        "%",
    };
    for (const std::string lead : leads)
    {
        for (const std::string place : places)
        {
            auto text = place;
            text.replace (text.find ('%'), 1, lead);
            const auto raw = rawText (text);
            expectSameAsFramework (raw);
            // The gate's parses too: the one-pass one and the framework's own.
            const auto walkable = walkableXmlText (raw);
            const auto framework = juce::parseXML (walkable);
            const auto gated = parseSafeXml (raw);
            ASSERT_EQ (gated != nullptr, framework != nullptr && isSafeXmlText (walkable)) << text;
            if (gated != nullptr)
            {
                EXPECT_TRUE (gated->isEquivalentTo (framework.get(), false)) << text;
            }
            EXPECT_EQ (parseSafeXmlOnePass (raw) != nullptr, gated != nullptr) << text;
        }
    }

    // A name written in Latin-1 is read as its characters; UTF-8 is left as it is.
    const auto latin1 = parseXmlOnePass (rawText ("<A b=\"caf\xe9\" c='d'/>"));
    ASSERT_NE (latin1, nullptr);
    EXPECT_EQ (latin1->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_EQ (latin1->getStringAttribute ("c"), "d");
    const auto utf8 = parseXmlOnePass (rawText ("<A b=\"caf\xc3\xa9\"/>"));
    ASSERT_NE (utf8, nullptr);
    EXPECT_EQ (utf8->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));

    // A state blob's text the same way.
    const std::string blobText = "<A b=\"caf\xe9\"/>";
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int)blobText.size());
    blob.write (blobText.data(), blobText.size());
    blob.writeByte (0);
    const auto state = parseStateBlobXml (blob.getData(), blob.getDataSize());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}

TEST (OnePassXml, OfAttributesSharingANameKeepsTheOneTheFrameworkFinds)
{
    const juce::String text ("<A b='first' c='1' b='second'/>");
    const auto framework = juce::parseXML (text);
    const auto ours = parseXmlOnePass (text);
    ASSERT_NE (framework, nullptr);
    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->getStringAttribute ("b"), framework->getStringAttribute ("b"));
    EXPECT_EQ (ours->getStringAttribute ("c"), framework->getStringAttribute ("c"));
}

TEST (OnePassXml, RefusesWhereTheFrameworkNeverEnds)
{
    // The framework's parser reads these for ever (not run here).
    const char* const endless[] = { "<A><?p?>x</A>", "<A>text<?p?> more</A>", "<A><B/><?>\n?>x</A>" };
    for (const auto* text : endless)
        EXPECT_EQ (parseXmlOnePass (text), nullptr) << text;
    // Followed by an element or the end tag, an instruction is skipped as the framework does.
    expectSameAsFramework ("<A>text<?p?><B/><?q?> </A>");
}

TEST (OnePassXml, GivesTheFrameworksTreeForRandomDocuments)
{
    // Documents stitched together from the pieces the two parsers treat differently.
    const char* const pieces[] = {
        "<A>",
        "</A>",
        "<B x='1'>",
        "</B>",
        "<C/>",
        "<D y=\"&lt;&#x41;\"/>",
        "<E z='&q;'/>",
        "&amp;",
        "&lt;",
        "&#65;",
        "&#x42;",
        "&#;",
        "&#x;",
        "&q;",
        "&",
        ";",
        "<!-- c -->",
        "<!-->",
        "-->",
        "?>",
        "<![CDATA[x]]>",
        "text",
        " ",
        "\r\n",
        "\r",
        "&<F/>;",
        "&<G a='1'>;",
        "<H a='&#99;&b&c;'/>",
        "'",
        "\"",
        "<",
        ">",
        "/>",
        "=",
        "\xc3\xa9",
        "<I j='a&#10;b'/>",
        // Bytes that are not UTF-8, alone (at the end of a text, a value or the document)
        // and at the end of each construct.
        "\xc3",
        "\xe2",
        "\xf4",
        "\xe2\x82",
        "<!-- \xf4-->",
        "<J k='\xe9'/>",
        "<K l=\"\xf0\x9f\x98\">",
        "<![CDATA[\xe2]]>",
        "&q\xc3;",
    };
    // No processing instruction among them (nor made of two): followed by text, the
    // framework never ends.
    std::mt19937 random (20240611);
    std::uniform_int_distribution<size_t> piece (0, std::size (pieces) - 1);
    std::uniform_int_distribution<int> length (1, 14);
    int readByFramework = 0, refusedByGate = 0;
    for (int i = 0; i < 20000; ++i)
    {
        juce::String text ("<R>");
        for (int n = length (random); n > 0; --n)
            text << rawText (pieces[piece (random)]);
        if (random() % 4 != 0)
            text << "</R>";
        if (text.contains ("<?"))
            continue;
        if (! isSafeXmlText (walkableXmlText (text)))
        {
            // The framework's parser reads past the text's end here ("&#x42" at the end of
            // a name read again as elements), so it is not asked; the gate keeps such text
            // from it, and from ours, and ours stays inside the text when asked anyway.
            EXPECT_EQ (parseSafeXmlOnePass (text), nullptr) << text;
            parseXmlOnePass (text);
            ++refusedByGate;
            continue;
        }
        readByFramework += juce::parseXML (walkableXmlText (text)) != nullptr ? 1 : 0;
        expectSameAsFramework (text);
        if (HasFailure())
            return;
    }
    EXPECT_GT (readByFramework, 2000) << "too few documents the framework reads to compare";
    EXPECT_GT (refusedByGate, 100) << "too few documents the framework misreads to check";
}

TEST (OnePassXml, ReadsTextDenseWithEntitiesInTimeLinearInItsLength)
{
    // At the settings file's cap. The framework takes minutes over the attribute values
    // (its copies grow with the square of the entities) and hours over the "&"s (it looks
    // through the rest of the text at every one); read in one pass each text takes a second
    // or two on a loaded machine. Entities in text it reads in one pass too.
    constexpr int kEntities = 4 << 20;
    constexpr double kSeconds = 30.0;
    const auto value = juce::String::repeatedString ("&lt;", kEntities);
    const auto ampersands = juce::String::repeatedString ("&", kEntities);
    const auto references = juce::String::repeatedString ("&#x263A;", kEntities / 2);
    std::unique_ptr<juce::XmlElement> root;

    EXPECT_LT (secondsToParse ("<PROPERTIES><VALUE name=\"k\" val=\"" + value + "\"/></PROPERTIES>", root), kSeconds);
    ASSERT_NE (root, nullptr);
    const auto read = root->getChildElement (0)->getStringAttribute ("val");
    EXPECT_EQ (read.length(), kEntities);
    EXPECT_TRUE (read.containsOnly ("<"));

    EXPECT_LT (secondsToParse ("<A>" + value + "</A>", root), kSeconds);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getAllSubText().length(), kEntities);

    EXPECT_LT (secondsToParse ("<A v='" + references + "'/>", root), kSeconds);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("v").length(), kEntities / 2);

    // An "&" that no ";" follows ends the framework's reading as a failure; here too.
    EXPECT_LT (secondsToParse ("<A>" + ampersands + "</A>", root), kSeconds);
    EXPECT_EQ (root, nullptr);
}

TEST (OnePassXml, CountsTheFrameworksCopiesOfEachValue)
{
    XmlValueWork work;
    const auto root = parseXmlOnePass (
        "<P a='&lt;&lt;'><V v='plain'/><V v='&lt;&lt;&lt;&lt;'><W w='&amp;x'/></V>text&amp;</P>", &work);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (work.ofDocumentElement, 1u + 2u);
    ASSERT_EQ (work.ofChildren.size(), 2u);
    EXPECT_EQ (work.ofChildren[root->getChildElement (0)], 5u);
    // Four entities, then the inner element's entity and run; the text is not a value.
    EXPECT_EQ (work.ofChildren[root->getChildElement (1)], 1u + 2u + 3u + 4u + 1u + 2u);
}
