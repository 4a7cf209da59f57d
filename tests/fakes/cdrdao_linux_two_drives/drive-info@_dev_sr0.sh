# A CD/DVD writer. Without --driver cdrdao takes the driver from its table
# (generic-mmc with the CD-Text option 0x10); with it, the options given.
opts=0x0010
case " $* " in *" --driver "*) opts=0x0000 ;; esac
printf 'Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n'
printf '/dev/sr0: HL-DT-ST DVDRAM GSA-H42L\tRev: LL01\n'
printf 'Using driver: Generic SCSI-3/MMC - Version 2.0 (options %s)\n\n' "$opts"
printf 'Maximum reading speed: 8467 kB/s\n'
printf 'Current reading speed: 8467 kB/s\n'
printf 'Maximum writing speed: 8467 kB/s\n'
printf 'Current writing speed: 8467 kB/s\n'
printf 'BurnProof supported: yes\n'
printf 'JustLink supported: no\n'
printf 'JustSpeed supported: no\n'
