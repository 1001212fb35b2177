/*
 * Defines four galleries that differ only in the source they give to PickGalleryPage, the start
 * index, the thumbnail strip and the object name. The galleries of all photos open at the given
 * index with the strip, those of the picks at 0 without it. The base constructor makes each source
 * a child of its page.
 */
#include "page/pick/pick_galleries.h"

#include "page/pick/pick_gallery_source.h"

ProjectLocalSelectGalleryPage::ProjectLocalSelectGalleryPage(const Project &project, int index, QWidget *parent)
    : PickGalleryPage(PickGallerySources::projectAll(project, nullptr), index, true, parent)
{
    setObjectName(QStringLiteral("projectLocalSelectGalleryPage"));
}

ProjectLocalSelectedGalleryPage::ProjectLocalSelectedGalleryPage(const Project &project, QWidget *parent)
    : PickGalleryPage(PickGallerySources::projectPicks(project, nullptr), 0, false, parent)
{
    setObjectName(QStringLiteral("projectLocalSelectedGalleryPage"));
}

SelectGalleryPage::SelectGalleryPage(int index, QWidget *parent)
    : PickGalleryPage(PickGallerySources::localAll(nullptr), index, true, parent)
{
    setObjectName(QStringLiteral("selectGalleryPage"));
}

SelectedGalleryPage::SelectedGalleryPage(QWidget *parent)
    : PickGalleryPage(PickGallerySources::localPicks(nullptr), 0, false, parent)
{
    setObjectName(QStringLiteral("selectedGalleryPage"));
}
