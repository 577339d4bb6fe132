#pragma once

#include <QString>
#include <QStringList>

// The program's start: the single-instance check (skipped for the command
// line "SERVER"), the main window and the message loop. `arguments` are the
// command-line arguments after the program name. Returns the exit code.
int ProgramEntry(const QString& programDirectory, const QStringList& arguments, bool runLoop = true);

// Copies the shipped program files that the program directory lacks.
void SeedProgramDirectory(const QString& programDirectory, const QString& shippedDirectory);

// The language the program's language file declares ([Version] Sprache, such as "de"); empty when
// it declares none.
QString ProgramLanguage(const QString& programDirectory);
