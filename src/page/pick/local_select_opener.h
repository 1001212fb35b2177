#pragma once

class QWidget;
struct Project;

// "本地选片" of a project page: opens the on-site picking run for `project`
// above the page and, 300 ms after the run's page has closed, refreshes the
// project page (its project, pick count and panes).
void openProjectLocalSelectPage(QWidget *context, const Project &project);

// The local-folder picking run of the tools pane.
void openSelectPage(QWidget *context);
