                           ZENTAR-NET APPLICATION

System Information
~~~~~~~~~~~~~~~~~~
BBS Name ---------------:  !"#$%&'()*+,-./0123456789:;<=
City, State ------------: >?@ABCDEFGHIJKLMNOPQRSTUVWXY  
SysOp's Handle ---------: \]^_`abcdefghijklmnopqrstuvwxy
Real Name --------------: z{|}~ !"#$%&'()*+,-./01234567
Voice Phone Number -----: 89:;<=>?@ABC
Number of Nodes --------: %s
Ringdown Installed -----: FGH
BBS Phone Number -------: IJKLMNOPQRST
BBS Software/Version ---: UVWXYZ[\]^_`abcdefghijklmnopqr
Mailer Software/Ver. ---: stuvwxyz{|}~ !"#$%&'()*+,-./0
HD Storage Size --------: 123456789:;<=>?@ABCD
Board Affiliations -----: EFGHIJKLMNOPQRSTUVWXYZ[\]^_`ab
Your Time Zone ---------: cdefghijkl
Other Nets Carried -----: mnopqrstuvwxyz{|}~ !"#$%&'()*
BBS Acronym ------------: ~ %{}.x 

Misc. Information
~~~~~~~~~~~~~~~~~
Best Time to Call ------: 3456789:;<=>?@ABCDEFGHIJKLMNOP
Modem Operate 24 Hrs. --: QRS
Make/Model of Modem ----: TUVWXYZ[\]^_`abcdefghijklmnopq
Modem Protocols --------: rstuvwxyz{|}~ !"#$%&'()*+,-./

List of SysOps/Users who will vouch
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Reference #1 -----------: 0123456789:;<=>?@ABCDEFGHIJKLM
Reference #2 -----------: NOPQRSTUVWXYZ[\]^_`abcdefghijk
Reference #3 -----------: lmnopqrstuvwxyz{|}~ !"#$%&'()

List of the best board's you're on
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Board #1/Area Code -----: *+,-./0123456789:;<=>?@ABCDEFG
Board #2/Area Code -----: HIJKLMNOPQRSTUVWXYZ[\]^_`abcde
Board #3/Area Code -----: fghijklmnopqrstuvwxyz{|}~ !"#

Send your application to Quorvale at 555-555-0142
