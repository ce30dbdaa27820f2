                           ZENTAR-NET APPLICATION

System Information
~~~~~~~~~~~~~~~~~~
BBS Name ---------------: The Zircon Board {ZB}
City, State ------------: Springfield, OR
SysOp's Handle ---------: Night Owl
Real Name --------------: Alex Q. Sample
Voice Phone Number -----: 555-555-0199
Number of Nodes --------: 2
Ringdown Installed -----: YES
BBS Phone Number -------: 555-555-0123
BBS Software/Version ---: Maximus 2.01
Mailer Software/Ver. ---: FrontDoor 2.02
HD Storage Size --------: 240 MB
Board Affiliations -----: 100% indie
Your Time Zone ---------: PST
Other Nets Carried -----: FidoNet, RIME
BBS Acronym ------------: zbbs

Misc. Information
~~~~~~~~~~~~~~~~~
Best Time to Call ------: 8pm to 11pm
Modem Operate 24 Hrs. --: YES
Make/Model of Modem ----: USRobotics Courier HST
Modem Protocols --------: V.32bis, HST, MNP5

List of SysOps/Users who will vouch
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Reference #1 -----------: Dr. Byte of The Byte Shop
Reference #2 -----------: Lady Lark
Reference #3 -----------: Sysop Sam

List of the best board's you're on
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Board #1/Area Code -----: The Lighthouse/503
Board #2/Area Code -----: Midnight Express/541
Board #3/Area Code -----: Owl's Nest/206

Send your application to Quorvale at 555-555-0142
