/*
 * Tests the automatic finding of the aperture disc and of a dark central obstruction on rendered
 * synthetic interferograms. Each case renders a photo from a recipe and wraps it as a Picture that
 * reads pixels through the photo. The found circle is then checked against the recipe's centre and
 * radius within a tolerance. Pictures with no disc, a lit centre or no aperture must raise
 * InputError.
 */
#include "capture/aperture_finder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "core/testing/synthetic_photo.h"

namespace dirov::capture {
namespace {

// The lambda captures photo by reference, so the Picture must not outlive the Photo it reads from;
// each call here uses it while the photo is still in scope.
Picture PictureOf(const testing::Photo& photo) {
    return {[&photo](int x, int y) { return photo.rgb(x, y); }, photo.width, photo.height};
}

// Centre and radius within 1 % of the radius or 2 pixels, whichever is larger.
void ExpectCircleNear(const core::Circle& found, double cx, double cy, double r) {
    // Example: r = 200 gives max(2, 2) = 2 pixels and r = 520 gives 5.2 pixels, so only discs
    // larger than 200 get more than the 2-pixel floor.
    const double tol = std::max(2.0, 0.01 * r);
    EXPECT_NEAR(found.CenterX, cx, tol);
    EXPECT_NEAR(found.CenterY, cy, tol);
    EXPECT_NEAR(found.Radius, r, tol);
}

struct DiscCase {
    const char* name;
    testing::PhotoRecipe recipe;
};

testing::PhotoRecipe Recipe(int w, int h, double cx, double cy, double r) {
    testing::PhotoRecipe p;
    p.width = w;
    p.height = h;
    p.centerX = cx;
    p.centerY = cy;
    p.radius = r;
    p.coef[1] = 3;  // twelve tilted fringes
    p.coef[2] = 1.5;
    return p;
}

std::vector<DiscCase> DiscCases() {
    std::vector<DiscCase> cases;
    cases.push_back({"clean", Recipe(640, 480, 320, 240, 200)});
    // The disc sits off centre in a larger picture, with dimmed edges, blur and noise.
    testing::PhotoRecipe poor = Recipe(800, 600, 370, 280, 240);
    poor.vignetting = 0.6;
    poor.blurSigma = 2;
    poor.noiseSigma = 8;
    cases.push_back({"vignetted, blurred and noisy", poor});
    // The disc runs off the left, top and bottom of the picture.
    testing::PhotoRecipe cut = Recipe(640, 480, 240, 240, 265);
    cut.noiseSigma = 4;
    cases.push_back({"cut off by the picture edge", cut});
    testing::PhotoRecipe obstructed = Recipe(1024, 768, 530, 380, 330);
    // This case's obstruction is what the FindObstruction test below checks the found circle
    // against.
    obstructed.obstructionRadius = 90;
    obstructed.coef[4] = 1;
    obstructed.blurSigma = 1;
    obstructed.noiseSigma = 5;
    cases.push_back({"with an obstruction and astigmatism", obstructed});
    testing::PhotoRecipe dense = Recipe(1600, 1200, 790, 610, 520);
    dense.coef[1] = 5;  // 25 fringes
    dense.coef[2] = 3.75;
    dense.noiseSigma = 6;
    dense.vignetting = 0.3;
    cases.push_back({"25 fringes", dense});
    return cases;
}

TEST(FindAperture, FindsTheDiscWithinOnePercentOfItsRadius) {
    for (const DiscCase& c : DiscCases()) {
        SCOPED_TRACE(c.name);
        const testing::Photo photo = testing::RenderPhoto(c.recipe);
        ExpectCircleNear(FindAperture(PictureOf(photo)), c.recipe.centerX, c.recipe.centerY,
                         c.recipe.radius);
    }
}

TEST(FindAperture, RefusesAPictureWithoutADisc) {
    testing::PhotoRecipe flat = Recipe(320, 240, 160, 120, 100);
    // With disc and background both at 128, only noise is left, so there is no rim to find.
    flat.background = flat.peak = 128;  // the disc is as bright as the background
    flat.noiseSigma = 5;
    const testing::Photo grey = testing::RenderPhoto(flat);
    EXPECT_THROW(FindAperture(PictureOf(grey)), InputError);
    // Bright patches that are no disc: a checkerboard of squares.
    testing::Photo board = grey;
    // Squares 40 pixels on a side alternate between 230 and 20, giving bright regions with
    // straight edges and no circular rim; for example, x = 45, y = 0 gives 1 + 0 = 1, which is
    // odd, so 230.
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            board.grey[static_cast<std::size_t>(y * board.width + x)] =
                ((x / 40 + y / 40) % 2) ? 230 : 20;
    EXPECT_THROW(FindAperture(PictureOf(board)), InputError);
    // An all-black 8 by 8 picture must be refused as well.
    EXPECT_THROW(FindAperture(Picture{[](int, int) { return 0u; }, 8, 8}), InputError);
}

TEST(FindObstruction, FindsTheDarkCentreOrRefusesWhenItIsLit) {
    for (const DiscCase& c : DiscCases()) {
        SCOPED_TRACE(c.name);
        const testing::Photo photo = testing::RenderPhoto(c.recipe);
        const core::Circle aperture{c.recipe.centerX, c.recipe.centerY, c.recipe.radius};
        // Cases without an obstruction are skipped here; refusal is checked on the lit picture
        // below.
        if (c.recipe.obstructionRadius > 0)
            ExpectCircleNear(FindObstruction(PictureOf(photo), aperture), c.recipe.centerX,
                             c.recipe.centerY, c.recipe.obstructionRadius);
    }
    // A lit centre: twelve straight fringes leave the middle of the disc bright.
    testing::PhotoRecipe lit = Recipe(640, 480, 320, 240, 200);
    lit.coef[0] = 0.25;
    const testing::Photo photo = testing::RenderPhoto(lit);
    // The aperture passed is the true disc, so the refusal comes from the bright centre alone.
    EXPECT_THROW(FindObstruction(PictureOf(photo), {320, 240, 200}), InputError);
    EXPECT_THROW(FindObstruction(PictureOf(photo), {}), InputError);  // no aperture yet
}

}  // namespace
}  // namespace dirov::capture
