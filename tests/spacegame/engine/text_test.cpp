// Fonts, measuring, word removal, wrapping and typewriter texts.
#include "fixture.h"

#include <cstdlib>
#include <cstring>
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

// Lit pixels of the back buffer outside a rectangle, and inside it.
struct lit_count {
    int inside = 0, outside = 0;
};

lit_count lit_around(const SDL_Rect& r)
{
    lit_count n;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (getpixel(backbuffer, x, y)) {
                bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                (in ? n.inside : n.outside) += 1;
            }
    return n;
}

TEST_F(Text, LineEndIsNoGlyph)
{
    // The target box writes "Dist: %lf\n": the line end shows nothing.
    EXPECT_EQ(get_rendered_width(font, "Dist: 42.000000\n"), get_rendered_width(font, "Dist: 42.000000"));
    SDL_Surface* with = render_text(font, "Dist: 42.000000\n");
    SDL_Surface* without = render_text(font, "Dist: 42.000000");
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(with->w, without->w);
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
    EXPECT_EQ(render_text(font, "\n"), nullptr);
    EXPECT_EQ(draw_text(font, 10, 10, "\n", nullptr, 0, -1, -1), 0);
}

TEST_F(Text, TextFrameKeepsTextInside)
{
    struct {
        const char* what;
        int x, centred;
        const char* text;
        SDL_Rect frame;
        bool moved_in;  // whole and inside; else cut at the frame
    } cases[] = {
        {"sticks out left, moved in", 300, 1, "Press the new key", {330, 265, 139, 69}, true},
        {"sticks out right, moved in", 460, 0, "Press the new key", {330, 265, 139, 69}, true},
        {"wider than the frame, cut", 400, 1, "A line far wider than its little window", {380, 265, 60, 69}, false},
        {"below the frame, cut", 340, 0, "Low", {330, 265, 139, 12}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_FillRect(backbuffer, nullptr, 0);
        text_frame = c.frame;
        int w = draw_text(font, c.x, 270, c.text, nullptr, c.centred, -1, -1);
        text_frame = SDL_Rect{0, 0, 0, 0};
        EXPECT_GT(w, 0);
        lit_count n = lit_around(c.frame);
        EXPECT_EQ(n.outside, 0);
        EXPECT_GT(n.inside, 0);
        if (c.moved_in) {
            // All of it: as many pixels as the same text drawn unframed.
            SDL_FillRect(backbuffer, nullptr, 0);
            draw_text(font, 400, 300, c.text, nullptr, 1, -1, -1);
            EXPECT_EQ(n.inside, lit_around(SDL_Rect{0, 0, 800, 600}).inside);
        }
    }
    // Text drawn into a surface of its own ignores the frame.
    SDL_Surface* box = nxtest::make_surface(200, 30);
    text_frame = SDL_Rect{0, 0, 1, 1};
    EXPECT_GT(draw_text(font, 100, 15, "Okay", box, 1, -1, -1), 0);
    text_frame = SDL_Rect{0, 0, 0, 0};
    int lit = 0;
    for (int y = 0; y < box->h; ++y)
        for (int x = 0; x < box->w; ++x)
            lit += getpixel(box, x, y) != 0;
    EXPECT_GT(lit, 10);
    SDL_FreeSurface(box);
}

// Every fixed text of the screens fits the box it is drawn in, in the
// sample font at the sizes the toolkit opens it with: buttons lose their
// 3-pixel borders, columns end where the next begins.
TEST(SampleFont, FixedTextsFitTheirBoxes)
{
    ASSERT_TRUE(TTF_WasInit() || init_font() == 0);
    struct {
        int points;
        const char* text;
        int room;
    } cases[] = {
        {15, "Leave Menu", 75 - 6},       {15, "Quit Game", 75 - 6},
        {15, "Configure Controls", 145 - 6}, {15, "Close channel", 85 - 6},
        {15, "Take their money", 185 - 6}, {15, "Never mind", 155 - 6},
        {15, "Secondary Fire", 350 - 258 - 4}, {15, "Rotate Right", 350 - 258 - 4},
        {15, "Toggle Audio", 515 - 420 - 4}, {15, "Near Target", 515 - 420 - 4},
        {15, "Screenshot", 515 - 420 - 4},   {15, "right shift", 60 - 2},
        {15, "Press the new key", 145 - 6},
        {15, "The crew surrenders. What will you do?", 300 - 6},
        {15, "The crew has activated the auto-destruct!", 300 - 6},
        {15, "You have abandoned your ship and taken theirs.", 300 - 6},
        {15, "Buying ship needs abandoning current one. Okay?", 300 - 6},
        {15, "Move old ship upgrades to new ship?", 300 - 6},
        {15, "Loading feature not implemented yet.", 300 - 6},
        {15, "0.2.2: Report bugs to bugs@nyxal.example.org", 300 - 6},
        {15, "Equip weapon to which slot?", 300 - 6},
        // The target box at the largest squared distance it shows.
        {15, "Dist: 30250000.000000", 145 - 2},
        {15, "UEA Patrolboat", 145 - 2},
        // The slot question's weapon names, centred 100 pixels apart.
        {15, "Dart Launcher", 100 - 4},   {15, "Pulse Cannon", 100 - 4},
        // Shipyard: names in 75-pixel cells, the credits column from x 600
        // to the end of the details at 715.
        {12, "UEA Patrolboat", 75 - 2},   {12, "Available Credits: 1000000", 715 - 600},
        // Menu credits in the 225-pixel piece of background.
        {15, "Nyxal version 0.2.2", 225}, {15, "Pictures and sounds", 225},
    };
    TTF_Font* fonts[27] = {};
    for (const auto& c : cases) {
        if (!fonts[c.points]) {
            fonts[c.points] = create_font_handle(font_file().c_str(), c.points);
            ASSERT_NE(fonts[c.points], nullptr);
        }
        EXPECT_LE(get_rendered_width(fonts[c.points], c.text), c.room) << c.text << " at " << c.points;
    }
    // Two lines of typed credits, 16 pixels apart, stay within the 32
    // rows of their background piece.
    EXPECT_LE(16 + TTF_FontAscent(fonts[15]) - TTF_FontDescent(fonts[15]), 32 + 2);
    for (TTF_Font* f : fonts)
        free_font_handle(f);
}

TEST_F(Text, OutfitDescriptionsEndAbovePrice)
{
    // The shop wraps a description at 16 points from y 295, 300 wide;
    // "Price:" stands at y 423.
    TTF_Font* shop = create_font_handle(font_file().c_str(), 16);
    ASSERT_NE(shop, nullptr);
    const char* descriptions[] = {
        "      The galaxy can be a dangerous and unknown place. Information is key to survival. Ever wanted to "
        "know what somebody else's shield or hull status was before picking a fight? This handy little device "
        "will add that information to your target display. Don't leave spacedock without it.",
        "      The Arcbeam is the kinda laser you'd like to have in your weapon slot when you're in trouble. Not "
        "terribly powerful, and thus not requiring too much energy, this laser can deal damage and keep your "
        "enemies at bay. Comes with more punch than a dimray laser and fires a little faster too.",
        "      This is a standard dimray laser, meant for basic operation in asteroid demolition and warning away "
        "enemy vessels. It does not pack much of a punch but is enough to ward off any annoying shuttlecraft or "
        "other pitiful spacecraft. Don't go after the big guys with this one.",
    };
    for (const char* d : descriptions) {
        SDL_FillRect(backbuffer, nullptr, 0);
        draw_wrapped_text(shop, d, 415, 295, 300, 0);
        EXPECT_EQ(lit_rows(423, 600), 0) << d;
        EXPECT_GT(lit_rows(295, 423), 60) << d;
    }
    free_font_handle(shop);
}

// Lines as the screens draw them, at the sizes the screens open the font
// with. A line whose words SDL_ttf already sets apart is drawn exactly as
// SDL_ttf renders it; in any other the narrow gaps open until every two
// words stand apart, and the measured width is the drawn one.
TEST(SampleFont, WordsStandApartAndLinesThatHadThemStayAsTheyWere)
{
    ASSERT_TRUE(TTF_WasInit() || init_font() == 0);
    const char* lines[] = {
        "Not enough credits", "Feature not implemented", "Tutorial not complete yet.",
        "Loading feature not implemented yet.", "The crew surrenders. What will you do?",
        "Equip weapon to which slot?", "Currently equipped:", "Configure Controls", "Take their money",
        "Steal their ship", "Abandon them", "Close channel", "Press the new key", "Zoom In", "Zoom Out",
        "Available Credits: 1000000", "Dist: 30250000.000000", "Nyxal version 0.2.2", "Pictures and sounds",
        "      The galaxy can be a dangerous and unknown", "place. Information is key to survival. Ever wanted",
        "know what somebody else's shield or hull status", "Don't leave spacedock without it.",
        "at it  twice", "  leading and trailing  ", "a jump with wide words", "_ under_ lines _",
    };
    for (int points : {12, 15, 16, 26}) {
        TTF_Font* font = create_font_handle(font_file().c_str(), points);
        ASSERT_NE(font, nullptr);
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(line) + " at " + std::to_string(points));
            SDL_Color white = {255, 255, 255, 0};
            SDL_Surface* natural = TTF_RenderUTF8_Solid(font, line, white);
            SDL_Surface* drawn = render_text(font, line);
            ASSERT_NE(natural, nullptr);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(get_rendered_width(font, line), drawn->w);
            auto ink_of = [](SDL_Surface* s) {
                return [s](int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x] != 0; };
            };
            const SDL_Rect whole_natural = {0, 0, static_cast<Uint16>(natural->w), static_cast<Uint16>(natural->h)};
            const SDL_Rect whole_drawn = {0, 0, static_cast<Uint16>(drawn->w), static_cast<Uint16>(drawn->h)};
            if (nxtest::words_apart(font_file(), points, line, ink_of(natural), whole_natural).empty()) {
                ASSERT_EQ(drawn->w, natural->w);
                ASSERT_EQ(drawn->h, natural->h);
                for (int y = 0; y < drawn->h; ++y)
                    EXPECT_EQ(std::memcmp(static_cast<Uint8*>(drawn->pixels) + y * drawn->pitch,
                                          static_cast<Uint8*>(natural->pixels) + y * natural->pitch, drawn->w),
                              0)
                        << "row " << y;
            } else {
                EXPECT_EQ(nxtest::words_apart(font_file(), points, line, ink_of(drawn), whole_drawn), "");
                EXPECT_GT(drawn->w, natural->w);
            }
            SDL_FreeSurface(natural);
            SDL_FreeSurface(drawn);
        }
        free_font_handle(font);
    }
}

} // namespace
