// The photographer: a round portrait of someone looking through a camera.
// Paths are listed bottom to top; each fill is fixed by the icon's palette.
#include "art_kit.h"

namespace art {

QList<Icon> photographerIcons()
{
    const P disc = circle(512, 512, 480);
    // Parts that reach past the portrait's edge go through this, so the figure ends on the circle.
    // The torso runs down to y = 1330, but the disc stops at 992.
    auto clip = [&](const P &p) { return p & disc; };

    const P torso = clip(rrect(150, 690, 724, 640, 280));
    const P lapelL = clip(grow(poly({QPointF(420, 700), QPointF(500, 800), QPointF(452, 880), QPointF(372, 716)}), 10));
    // The disc is symmetric about x = 512, so the mirror image of a clipped part stays inside it
    // without a second clip.
    const P lapelR = mirrorX(lapelL, 512);
    const P armL = clip(line({QPointF(226, 1010), QPointF(232, 760), QPointF(300, 560)}, 150));
    const P armR = mirrorX(armL, 512);
    const P shirt = poly({QPointF(446, 680), QPointF(578, 680), QPointF(512, 812)});
    const P hairBack = circle(512, 356, 182) | rrect(338, 330, 348, 150, 60);
    const P face =
        ellipse(512, 400, 144, 166) |
        grow(poly({QPointF(470, 520), QPointF(554, 520), QPointF(554, 700), QPointF(512, 752), QPointF(470, 700)}), 8);
    const P sleeveFold =
        clip(line({QPointF(186, 880), QPointF(250, 900)}, 22) | line({QPointF(838, 880), QPointF(774, 900)}, 22));
    // The hair above y = 300 is a slice of a circle; the grown polygon gives it a lower edge
    // across the forehead.
    const P fringe = (circle(512, 356, 178) & rect(0, 0, 1024, 300)) |
                     grow(poly({QPointF(360, 300), QPointF(664, 300), QPointF(600, 332), QPointF(420, 320)}), 6);
    const P camera = rrect(316, 412, 392, 184, 38);
    // Intersecting a full-width band with the camera makes the stripe end exactly at the camera's
    // sides.
    const P stripe = camera & rect(0, 446, 1024, 30);
    // The lens is three discs on one centre, painted from large to small. Radii 76 and 60 leave a
    // white ring 16 wide.
    const P barrel = circle(520, 510, 106);
    const P glassRing = circle(520, 510, 76);
    const P glass = circle(520, 510, 60);
    const P strap = line({QPointF(320, 470), QPointF(284, 720)}, 22) | line({QPointF(704, 470), QPointF(740, 720)}, 22);
    const P handL = ellipse(318, 512, 58, 84);
    // The cuff turns about its own centre, (305, 614), so the tilt doesn't shift it.
    const P cuffL = rotate(rrect(230, 588, 150, 52, 22), 18, QPointF(305, 614));
    const P eye = ellipse(624, 370, 18, 22);
    const P brow = line({QPointF(592, 328), QPointF(656, 324)}, 18);
    const P finder = rrect(392, 362, 130, 60, 14);
    const P shutter = rrect(606, 392, 60, 26, 8);
    // Mirrors the left hand by number: 2 * 512 - 318 = 706.
    const P handR = ellipse(706, 512, 58, 84);
    const P cuffR = mirrorX(cuffL, 512);
    const P ear = ellipse(370, 386, 24, 40);
    const P flash = rrect(428, 340, 58, 26, 6);
    const P pocketL = rrect(358, 836, 96, 20, 10);
    const P pocketR = rrect(570, 836, 96, 20, 10);
    const P zip = clip(rect(506, 812, 12, 200));
    const P badge = circle(612, 780, 16);

    Icon icon{"sheyingshi", 1024, {}};
    // The order decides what covers what: the back hair comes before the face and the fringe after
    // it, and the hands follow the camera and strap so they seem to hold them.
    icon.layers = {
        {disc, "#FC9F5A", 0.3}, {torso, "#F5622E"},      {lapelL, "#FC9F5A"},    {lapelR, "#FC9F5A"},
        {armL, "#FC9F5A"},      {hairBack, "#000000"},   {armR, "#FC9F5A"},      {shirt, "#000000"},
        {face, "#FFDFB9"},      {sleeveFold, "#C85025"}, {fringe, "#000000"},    {camera, "#202020"},
        {stripe, "#00E64B"},    {barrel, "#000000"},     {glassRing, "#FFFFFF"}, {glass, "#050505"},
        {strap, "#F5622E"},     {handL, "#FFCA84"},      {cuffL, "#FC9F5A"},     {eye, "#000000"},
        {brow, "#050505"},      {finder, "#050505"},     {shutter, "#020202"},   {handR, "#FFCA84"},
        {cuffR, "#FC9F5A"},     {ear, "#FFCA84"},        {flash, "#212121"},     {pocketL, "#B4451E"},
        {pocketR, "#D05327"},   {zip, "#BE4F27"},        {badge, "#D15225"},
    };
    return {icon};
}

} // namespace art
