/* Special function registers and bits of the 8052: those of the 8051
   (reg51.h) and timer 2 with its capture/reload registers.  The 8052 has
   256 bytes of internal RAM: idata objects and the stack may use 80H to
   0FFH, which only indirect addressing reaches (direct addresses of 80H
   and above are the SFRs). */
#ifndef VANTOR_REG52_H
#define VANTOR_REG52_H

#include <reg51.h>

sfr T2CON  = 0xC8;
sfr RCAP2L = 0xCA;
sfr RCAP2H = 0xCB;
sfr TL2    = 0xCC;
sfr TH2    = 0xCD;

/* T2CON */
sbit TF2    = 0xCF;
sbit EXF2   = 0xCE;
sbit RCLK   = 0xCD;
sbit TCLK   = 0xCC;
sbit EXEN2  = 0xCB;
sbit TR2    = 0xCA;
sbit C_T2   = 0xC9;
sbit CP_RL2 = 0xC8;

/* IE and IP: the timer 2 interrupt (vector 002BH) */
sbit ET2 = 0xAD;
sbit PT2 = 0xBD;

/* P1 alternate functions of timer 2 */
sbit T2EX = 0x91;
sbit T2   = 0x90;

#endif
