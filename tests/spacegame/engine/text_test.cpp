// Fonts, measuring, word removal, wrapping and typewriter texts.
#include "fixture.h"

#include <cstdlib>
#include <string>

namespace {

std::string font_file()
{
    const char* dir = std::getenv("VN_DATA_DIR");
    return std::string(dir ? dir : ".") + "/spacegame/data/themes/kestrel/bluehigh.ttf";
}

class Text : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        nxtest::EngineTest::SetUp();
        ASSERT_EQ(init_font(), 0);
        font = create_font_handle(font_file().c_str(), 12);
        ASSERT_NE(font, nullptr);
        init_text_animation();
    }
    void TearDown() override
    {
        clean_text_animation();
        free_font_handle(font);
        nxtest::EngineTest::TearDown();
    }
    // Rows of the back buffer (y range) that hold any lit pixel.
    int lit_rows(int y0, int y1)
    {
        int rows = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 800; ++x)
                if (getpixel(backbuffer, x, y)) {
                    ++rows;
                    break;
                }
        return rows;
    }
    bool band_lit(int line) { return lit_rows(100 + 16 * line, 100 + 16 * line + 16) > 0; }
    TTF_Font* font = nullptr;
};

TEST(RemoveWords, Table)
{
    struct {
        const char* text;
        int n, from_end;
        const char* expected;  // nullptr for a null result
    } cases[] = {
        {"aa bb cc", 1, 0, "aa bb "}, {"aa bb cc", 1, 1, "cc"},   {"aa bb cc", 3, 0, nullptr},
        {"aa bb cc", 0, 0, "aa bb cc"}, {"aa bb cc", 0, 1, ""},   {"aa bb cc", 2, 1, "bb cc"},
        {"aa bb cc", 2, 0, "aa "},      {"aa bb cc", -1, 0, nullptr}, {"", 0, 0, nullptr},
        {"   ", 0, 0, nullptr},         {"one", 0, 1, ""},          {"x  y", 1, 0, "x  "},
    };
    for (auto c : cases) {
        char* r = remove_words(c.text, c.n, c.from_end);
        if (!c.expected)
            EXPECT_EQ(r, nullptr) << c.text << " " << c.n;
        else
            EXPECT_STREQ(r, c.expected) << c.text << " " << c.n << " " << c.from_end;
        std::free(r);
    }
    EXPECT_EQ(remove_words(nullptr, 0, 0), nullptr);
}

TEST_F(Text, MeasureAndDraw)
{
    EXPECT_EQ(get_rendered_width(font, ""), 0);
    EXPECT_EQ(get_rendered_width(nullptr, "x"), 0);
    int w = get_rendered_width(font, "Hello");
    EXPECT_GT(w, 10);
    EXPECT_EQ(draw_text(font, 10, 10, "Hello", nullptr, 0, -1, -1), w);
    EXPECT_GT(lit_rows(10, 30), 0);
    // Another box size measures without drawing.
    SDL_FillRect(backbuffer, nullptr, 0);
    EXPECT_EQ(draw_text(font, 10, 10, "Hello", nullptr, 0, 100, 20), w);
    EXPECT_EQ(lit_rows(0, 600), 0);
    EXPECT_EQ(draw_text(nullptr, 10, 10, "Hello", nullptr, 0, -1, -1), 0);
    EXPECT_EQ(render_text(font, ""), nullptr);
    // Centred text straddles its point.
    draw_text(font, 400, 300, "Hello", nullptr, 1, -1, -1);
    EXPECT_GT(lit_rows(290, 300), 0);
    EXPECT_GT(lit_rows(300, 310), 0);
}

TEST_F(Text, MissingFontFileIsReported)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(create_font_handle("/nonexistent/font.ttf", 12), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not create font handle for /nonexistent/font.ttf at ptsize 12\n");
}

TEST_F(Text, WrapsAtWordsInSixteenPixelLines)
{
    // Fits: one line, drawn once.
    draw_wrapped_text(font, "short text", 10, 100, 700, 0);
    EXPECT_TRUE(band_lit(0));
    EXPECT_FALSE(band_lit(1));

    SDL_FillRect(backbuffer, nullptr, 0);
    const char* text = "alpha beta gamma delta epsilon zeta eta theta";
    int word = get_rendered_width(font, "epsilon ");
    int width = get_rendered_width(font, "alpha beta gamma ");
    draw_wrapped_text(font, text, 10, 100, width + word / 4, 0);
    EXPECT_TRUE(band_lit(0));
    EXPECT_TRUE(band_lit(1));
    EXPECT_TRUE(band_lit(2));
    EXPECT_FALSE(band_lit(4));

    // Every word is drawn: the pixels of all lines together are as many as
    // those of the words drawn one by one.
    auto lit = [&] {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                n += getpixel(backbuffer, x, y) != 0;
        return n;
    };
    int wrapped = lit();
    SDL_FillRect(backbuffer, nullptr, 0);
    int x = 0, row = 0;
    const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    for (const char* wd : words) {
        draw_text(font, 10 + x, 300 + 20 * row, wd, nullptr, 0, -1, -1);
        x += 200;
        if (x > 600) {
            x = 0;
            ++row;
        }
    }
    EXPECT_EQ(lit(), wrapped);

    // With max_height 16 only the first line and the rest line are drawn.
    SDL_FillRect(backbuffer, nullptr, 0);
    draw_wrapped_text(font, text, 10, 100, width + word / 4, 16);
    EXPECT_TRUE(band_lit(0));
    EXPECT_FALSE(band_lit(2));

    // A first word wider than the width draws nothing.
    SDL_FillRect(backbuffer, nullptr, 0);
    draw_wrapped_text(font, "enormousword tiny", 10, 100, 5, 0);
    EXPECT_EQ(lit_rows(0, 600), 0);
}

TEST_F(Text, TypewriterSteps)
{
    nxtest::now = 10000;
    animate_text(10, 20, "Hello", 100, 2000);
    EXPECT_EQ(anims[0].x, 10);
    EXPECT_EQ(update_fading_text(), 0);  // nothing due yet
    for (int i = 1; i <= 5; ++i) {
        nxtest::now += 100;
        EXPECT_EQ(update_fading_text(), 1);
        EXPECT_EQ(std::string(anims[0].shown), std::string("Hello").substr(0, i));
    }
    EXPECT_EQ(anims[0].full, nullptr);
    nxtest::now += 1999;
    EXPECT_EQ(update_fading_text(), 0);
    EXPECT_NE(anims[0].x, -1);
    nxtest::now += 1;
    EXPECT_EQ(update_fading_text(), 1);
    EXPECT_EQ(anims[0].x, -1);
    EXPECT_EQ(anims[0].shown, nullptr);
}

TEST_F(Text, TwentySixthAnimationIsIgnored)
{
    for (int i = 0; i < 26; ++i)
        animate_text(i, i, "x", 10, 10);
    for (int i = 0; i < MAX_TEXT_ANIMS; ++i)
        EXPECT_EQ(anims[i].x, i);
    // Drawing needs the toolkit font; erasing blacks out the shown text.
    gui_font = font;
    update_fading_text();
    nxtest::now += 10;
    update_fading_text();
    draw_fading_text();
    EXPECT_GT(lit_rows(0, 60), 0);
    erase_fading_text();
    EXPECT_EQ(lit_rows(0, 600), 0);
    gui_font = nullptr;
}

} // namespace
