# cdrdao 1.2.4 under Linux: "--spti" is refused with the usage, exit code 1;
# without it the drives found through sysfs, one "%s : %s, %s, %s" line each
# (vendor, product and revision padded as the drive reports them).
case " $* " in
  *" --spti "*)
    printf 'ERROR: Illegal option: --spti\n'
    printf 'Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n'
    printf '\nUsage: cdrdao scan-bus [-v #]\n\n'
    exit 1
    ;;
esac
printf 'Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n'
printf '/dev/sr0 : HL-DT-ST, DVDRAM GSA-H42L , LL01\n'
printf '/dev/sr1 : TSSTcorp, DVD-ROM SH-D162D, SB02\n'
