@echo off
setlocal
set SOURCE=C:\Orchard\Data
set TARGET=D:\Backup
if not exist %TARGET% mkdir %TARGET%
xcopy %SOURCE% %TARGET% /E /I /Y
echo Backup finished at %TIME%
endlocal
