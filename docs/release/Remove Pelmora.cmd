@echo off
rem Takes Pelmora out of FSX's dll.xml again (and out of FSX: Steam
rem Edition's): runs PelmoraSetup.exe from the folder this file is in, with
rem /remove. Its dialog says what it will do; OK does it, Esc changes nothing.
"%~dp0PelmoraSetup.exe" /remove
exit /b %errorlevel%
