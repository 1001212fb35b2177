// Documents, folders, projects, wallets and the batch tools' tiles.
#include "art_kit.h"

namespace art {

namespace {

const QString kWhite = QStringLiteral("#FFFFFF");
const QString kGreen = QStringLiteral("#00E64B");
const QString kLetters = QStringLiteral("DejaVu Sans");

// Two outlines kept apart so that each can become a layer with its own fill.
struct Pair
{
    P first;
    P second;
};

// A folder: the back panel with its tab, and the front panel set off by a gap.
Pair folder(double w)
{
    // The tab and the panel overlap and merge into one outline. The panel keeps a margin of 64 on
    // both sides, so w = 1118 makes it 990 wide.
    const P back = rrect(64, 96, 440, 220, 64) | rrect(64, 176, w - 128, 720, 72);
    const P front = rrect(64, 336, w - 128, 560, 72);
    // The gap is really cut out, so whatever lies behind the icon shows through. The front starts
    // at y = 336, which ends the back at about y = 300.
    return {back - grow(front, 36), front};
}

P letters(const QString &s, const QRectF &box)
{
    return text(s, kLetters, 700, box);
}

// A document whose folded corner is set off from the body by a gap.
Pair document(double x, double y, double w, double h)
{
    // A width of 704 gives a fold of 239.36. Body and fold must get the same value, or the flap
    // won't sit in the cut corner.
    const double fold = w * 0.34;
    const P f = documentFold(x, y, w, fold, 48);
    return {documentBody(x, y, w, h, fold, 64) - grow(f, 28), f};
}

// A project: an album with a spine and a label.
Pair album(bool filled)
{
    const P cover = rrect(256, 96, 600, 832, 64);
    const P label = rrect(408, 272, 296, 88, 44);
    const P spine = rrect(152, 96, 72, 832, 36);
    // Filled, the label is a hole in the solid cover. Otherwise the cover is hollowed to a border
    // 84 wide and the label is a solid bar inside it.
    if (filled)
        return {cover - label, spine};
    return {(cover - rrect(340, 180, 432, 664, 16)) | label, spine};
}

Pair wallet()
{
    const P clasp = rrect(752, 432, 376, 272, 72) - circle(872, 568, 52);
    // The clasp is cut away as a solid shape, without its eyelet. Growing the pierced clasp would
    // only shrink the eyelet from radius 52 to 18, leaving a dot of the body inside it.
    const P body = rrect(64, 208, 1032, 720, 96) - grow(rrect(752, 432, 376, 272, 72), 34);
    // The negative angle lifts the card's right end. The body's full rectangle is cut from it, so
    // just the part more than 34 above the body remains.
    const P card =
        rotate(rrect(196, 88, 640, 260, 40), -9, QPointF(516, 218)) - grow(rrect(64, 208, 1032, 720, 96), 34);
    return {body | card, clasp};
}

Pair plusInFolder()
{
    const P shape = rrect(64, 112, 420, 220, 60) | rrect(64, 200, 896, 712, 80);
    const P hole = rrect(152, 288, 720, 536, 28);
    // The bars cross at (512, 556), the centre of the hole.
    const P plus = rrect(384, 512, 256, 88, 44) | rrect(468, 428, 88, 256, 44);
    return {shape - hole, plus};
}

} // namespace

QList<Icon> fileIcons()
{
    QList<Icon> icons;
    const auto txt = document(160, 64, 704, 896);
    // Layers are painted in list order, so the letters and bars have to follow the page they lie
    // on.
    icons.append({"txtwenj",
                  1024,
                  {{txt.first, kGreen},
                   {txt.second, "#BAFFD1"},
                   {letters("TXT", QRectF(236, 560, 552, 232)), "#000000"},
                   {rrect(256, 264, 304, 64, 32) | rrect(256, 392, 512, 64, 32), kWhite}}});

    const auto raw = document(160, 64, 704, 896);
    icons.append(
        {"raw",
         1024,
         {{raw.first, "#585858"}, {raw.second, "#D8D8D8"}, {letters("RAW", QRectF(220, 480, 584, 300)), "#949494"}}});

    const P frontDoc = documentBody(64, 160, 680, 800, 220, 56) | documentFold(64, 160, 680, 220, 40);
    const P frontCut = documentBody(64, 160, 680, 800, 220, 56) - grow(documentFold(64, 160, 680, 220, 40), 26);
    // The pages overlap between x = 645 and 744; cutting the grown front page out of the back one
    // keeps them apart where they would touch.
    const P backDoc = documentBody(645, 64, 680, 800, 220, 56) - grow(frontDoc, 40);
    icons.append(
        {"a_jpgraw",
         1389,
         {{backDoc, "#616161"},
          {frontCut | documentFold(64, 160, 680, 220, 40), "#F5F5F5"},
          {letters("JPG", QRectF(128, 560, 552, 220)) | letters("RAW", QRectF(820, 420, 440, 180)), "#888888"}}});

    const auto green = folder(1118);
    // The white sheet is listed between the two panels, so the front panel hides it from y = 336
    // down and it seems to stick out of the folder.
    icons.append({"wenjianj",
                  1118,
                  {{green.first, "#2C994F"},
                   {rrect(168, 248, 782, 260, 24), kWhite},
                   {green.second, "#53E382"},
                   {rrect(164, 776, 296, 60, 30), kWhite}}});

    const auto project = folder(1260);
    icons.append({"xiangmuwenjianjia", 1260, {{project.first, kWhite}, {project.second, kWhite}}});
    icons.append({"xiangmuwenjianjiabeifen", 1260, {{project.first, kGreen}, {project.second, kGreen}}});

    const P openBack = rrect(64, 96, 440, 220, 64) | rrect(64, 176, 1040, 720, 72);
    const P flap = grow(poly({QPointF(236, 430), QPointF(1204, 430), QPointF(1060, 888), QPointF(104, 888)}), 40);
    const QString dark = QStringLiteral("#232325");
    // The arrow's shaft ends at y = 660, exactly where its head begins (830 - 170). Growing the
    // head by 8 makes the two overlap.
    icons.append({"dakaiwenjianjia",
                  1304,
                  {{openBack - grow(flap, 34), kGreen},
                   {flap, kGreen},
                   {line({QPointF(654, 480), QPointF(654, 660)}, 96, Qt::FlatCap), dark},
                   {grow(arrowHead(QPointF(654, 830), QPointF(0, 1), 170, 300), 8), dark}}});

    const auto newProject = plusInFolder();
    icons.append({"xinjianxiangmu", 1024, {{newProject.first, "#000000"}, {newProject.second, "#000000"}}});
    icons.append({"xinjianxiangmu_2", 1024, {{newProject.first, kWhite}, {newProject.second, kWhite}}});

    const auto outlineAlbum = album(false);
    icons.append({"xiangmu_1", 1024, {{outlineAlbum.first | outlineAlbum.second, kWhite}}});
    const auto filledAlbum = album(true);
    icons.append({"xiangmu_2", 1024, {{filledAlbum.first, kGreen}, {filledAlbum.second, kGreen}}});

    const auto w = wallet();
    icons.append({"wodeqianbao_xuanzhong", 1160, {{w.first, kGreen}, {w.second, kGreen}}});
    icons.append({"wodeqianbao", 1160, {{w.first, kWhite}, {w.second, kWhite}}});

    // Tool tiles.
    const P latch = rrect(488, 508, 141, 156, 28);
    // The bar 52 high splits the case into lid and base, and the grown latch cuts a notch around
    // the fastening.
    const P box = rrect(64, 320, 989, 592, 72) - rect(0, 564, 1117, 52) - grow(latch, 30);
    // The inner cut runs to y = 460, below the handle's own end at 400, so the handle is an arch
    // open at the bottom.
    const P handle = rrect(360, 136, 397, 264, 84) - rrect(444, 220, 229, 240, 28);
    icons.append({"function_tool", 1117, {{box, kWhite}, {handle | latch, kWhite}}});

    // The divisor 2.0 keeps the half: 693.5, where integer division would give 693 and put the
    // mirrored arrow off centre.
    const double mid = 1387 / 2.0;
    const P leftArrow = line({QPointF(64, 512), QPointF(380, 512)}, 104, Qt::FlatCap) |
                        grow(arrowHead(QPointF(520, 512), QPointF(1, 0), 160, 300), 8);
    const P arrows = leftArrow | mirrorX(leftArrow, mid);
    P teeth;
    // Even steps lie left of the middle and odd ones right of it, from y = 150 down to 486, just
    // above the slider slot at 500.
    for (int k = 0; k < 6; ++k)
        teeth = teeth | rect(k % 2 ? mid : mid - 56, 150 + k * 56, 56, 56);
    const P zip = rrect(mid - 124, 96, 248, 832, 52) - teeth - rrect(mid - 52, 500, 104, 180, 26);
    icons.append({"yasuo_tool", 1387, {{arrows, kWhite}, {zip, kWhite}}});

    const P fork = line({QPointF(512, 944), QPointF(512, 560), QPointF(268, 316)}, 100) |
                   line({QPointF(512, 560), QPointF(756, 316)}, 100);
    // Each head's base lies about 200 behind its tip, near (291, 339) on the left, so the branch
    // ending at (268, 316) runs into the head and no gap shows.
    const P heads = grow(arrowHead(QPointF(150, 198), QPointF(-1, -1), 200, 300), 10) |
                    grow(arrowHead(QPointF(874, 198), QPointF(1, -1), 200, 300), 10);
    icons.append({"fenpian_tool", 1024, {{fork, kWhite}, {heads, kWhite}}});
    return icons;
}

} // namespace art
