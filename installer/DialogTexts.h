/* The dialog's identifiers and texts, shared by the Windows resource script
   and the terminal stand-in so that both show the same words. Plain
   preprocessor definitions, because the resource compiler reads this too. */
#pragma once

#define IDD_SETUP_DIALOG 102
#define IDI_SETUP_ICON 128

#define SETUP_DIALOG_CAPTION "Pelmora module Registration"
#define SETUP_DIALOG_EXPLANATION                                                   \
  "This application will register the Pelmora module in FSX. Before updating the " \
  "'dll.xml' file, a backup copy named 'dll.xml.before_Pelmora' will be created."
/* The explanation in place of SETUP_DIALOG_EXPLANATION when the program
   removes the module (PelmoraSetup /remove). */
#define SETUP_DIALOG_REMOVAL_EXPLANATION                                       \
  "This application will remove the Pelmora module from FSX. Before updating " \
  "the 'dll.xml' file, a backup copy named 'dll.xml.before_Pelmora_removal' will be created."
#define SETUP_DIALOG_PROMPT "Click OK to proceed."
#define SETUP_DIALOG_GROUP "Information"
#define SETUP_DIALOG_OK "OK"
