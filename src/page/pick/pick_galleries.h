#pragma once

#include "model/project.h"
#include "page/pick/pick_gallery_page.h"

// All drafts of an on-site picking run, from `index`.
class ProjectLocalSelectGalleryPage final : public PickGalleryPage
{
    Q_OBJECT
public:
    ProjectLocalSelectGalleryPage(const Project &project, int index, QWidget *parent = nullptr);
};

// The picked drafts of an on-site run; the gallery keeps their list itself.
class ProjectLocalSelectedGalleryPage final : public PickGalleryPage
{
    Q_OBJECT
public:
    explicit ProjectLocalSelectedGalleryPage(const Project &project, QWidget *parent = nullptr);
};

// All photos of the local picking run, from `index`.
class SelectGalleryPage final : public PickGalleryPage
{
    Q_OBJECT
public:
    explicit SelectGalleryPage(int index, QWidget *parent = nullptr);
};

// The picked photos of the local picking run.
class SelectedGalleryPage final : public PickGalleryPage
{
    Q_OBJECT
public:
    explicit SelectedGalleryPage(QWidget *parent = nullptr);
};
