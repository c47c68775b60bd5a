;
; Run-time library, the part shared by both stacks.
;
; Included by libs.a51 (arguments on the internal stack) and libx.a51
; (arguments on the external stack).  Each of them defines RTL_ARGS, which
; loads the two int arguments of an arithmetic routine into registers:
;
;	R3:R2	left operand (high:low): dividend, multiplicand
;	R5:R4	right operand (high:low): divisor, multiplier
;
; Names generated code uses without defining them.  The register
; addresses AR0 to AR7 are not defined here: the assembler gives them per
; USING.
;
_SP	DATA	081H
_DPL	DATA	082H
_DPH	DATA	083H
_P2	DATA	0A0H
_PSW	DATA	0D0H
_ACC	DATA	0E0H
_B	DATA	0F0H

	CSEG

;
; Arithmetic routines: int imul(int right, int left) and its siblings,
; called as reentrant functions.  The caller pushes the right operand and
; then the left one, each low byte first, and removes them after the call.
; The result comes back in DPL (low) and DPH (high).  R1 and the register
; bank are preserved; A, B, DPTR, PSW flags, R0 and R2 to R7 may change.
;
; Division follows C: the quotient is truncated toward zero and the
; remainder has the sign of the dividend.  Overflow wraps:
; -32768 / -1 gives -32768, -32768 % -1 gives 0.
;
; Division by zero does not trap and always ends:
;	udiv(x, 0) = 0FFFFH		umod(x, 0) = x
;	idiv(x, 0) = -1 for x >= 0,	1 for x < 0
;	imod(x, 0) = x
; (the divider subtracts 0 successfully at every step, so the quotient of
; the magnitudes has all bits set and the remainder is the dividend; idiv
; then applies the sign of the dividend to that quotient).
;

; The low 16 bits of the product are the same for signed and unsigned
; operands: lo(L) * lo(R) + ((hi(L) * lo(R) + lo(L) * hi(R)) << 8).
_imul:
	LCALL	RTL_ARGS
	MOV	A,R2
	MOV	B,R4
	MUL	AB
	MOV	_DPL,A
	MOV	R6,B
	MOV	A,R3
	MOV	B,R4
	MUL	AB
	ADD	A,R6
	MOV	R6,A
	MOV	A,R2
	MOV	B,R5
	MUL	AB
	ADD	A,R6
	MOV	_DPH,A
	RET

_udiv:
	LCALL	RTL_ARGS
	LCALL	RTL_UDIVMOD
RTL_QUOT:
	MOV	_DPL,R2
	MOV	_DPH,R3
	RET

_umod:
	LCALL	RTL_ARGS
	LCALL	RTL_UDIVMOD
RTL_REM:
	MOV	_DPL,R6
	MOV	_DPH,R7
	RET

; Signed division: divide the magnitudes, then give the quotient the sign
; hi(L) xor hi(R) (kept in DPH) and the remainder the sign of hi(L) (kept
; in DPL).
_idiv:
	LCALL	RTL_ARGS
	LCALL	RTL_SDIVMOD
	MOV	A,_DPH
	JNB	_ACC.7,RTL_QUOT
	CLR	C
	CLR	A
	SUBB	A,R2
	MOV	_DPL,A
	CLR	A
	SUBB	A,R3
	MOV	_DPH,A
	RET

_imod:
	LCALL	RTL_ARGS
	LCALL	RTL_SDIVMOD
	MOV	A,_DPL
	JNB	_ACC.7,RTL_REM
	CLR	C
	CLR	A
	SUBB	A,R6
	MOV	_DPL,A
	CLR	A
	SUBB	A,R7
	MOV	_DPH,A
	RET

; Notes the signs in DPL and DPH, replaces both operands by their
; magnitudes and divides them.
RTL_SDIVMOD:
	MOV	A,R3
	MOV	_DPL,A
	XRL	A,R5
	MOV	_DPH,A
	MOV	A,R3
	JNB	_ACC.7,RTL_SD1
	CLR	C
	CLR	A
	SUBB	A,R2
	MOV	R2,A
	CLR	A
	SUBB	A,R3
	MOV	R3,A
RTL_SD1:
	MOV	A,R5
	JNB	_ACC.7,RTL_UDIVMOD
	CLR	C
	CLR	A
	SUBB	A,R4
	MOV	R4,A
	CLR	A
	SUBB	A,R5
	MOV	R5,A
	; falls through

; Unsigned 16-bit division, one quotient bit per step: R3:R2 divided by
; R5:R4 leaves the quotient in R3:R2 and the remainder in R7:R6.  Uses A,
; B (the step count), R0 and the carry.  After k steps the partial
; remainder is below 2^k, so shifting it left never carries out of R7 and
; the carry is clear for the trial subtraction.
RTL_UDIVMOD:
	MOV	R6,#0
	MOV	R7,#0
	MOV	B,#16
RTL_UD1:
	MOV	A,R2
	ADD	A,R2
	MOV	R2,A
	MOV	A,R3
	RLC	A
	MOV	R3,A
	MOV	A,R6
	RLC	A
	MOV	R6,A
	MOV	A,R7
	RLC	A
	MOV	R7,A
	MOV	A,R6
	SUBB	A,R4
	MOV	R0,A
	MOV	A,R7
	SUBB	A,R5
	JC	RTL_UD2
	; the divisor fits: keep the difference and set the quotient bit
	MOV	R7,A
	MOV	A,R0
	MOV	R6,A
	INC	R2
RTL_UD2:
	DJNZ	B,RTL_UD1
	RET

;
; Generic pointers: DPL and DPH hold the address, B the memory type
;	0  internal data (the address in DPL)
;	1  external data
;	2  code
;	4  the paged external stack (the address in DPL, the page in P2)
; The type is told by the bits of B (bit 0 external data, bit 1 code,
; bit 2 paged), so no register is needed to decode it.  Both routines
; leave DPTR, B and every register other than A and PSW as they were:
; generated code calls them in loops with live temporaries.
;

; Reads the byte the pointer addresses into A.
_GenericPtrRval:
	JB	_B.0,RTL_RX
	JB	_B.1,RTL_RC
	; internal data or the paged external stack, through R0: the caller's
	; R0 waits on the stack and is exchanged with the byte read
	MOV	A,R0
	PUSH	_ACC
	MOV	R0,_DPL
	JB	_B.2,RTL_RP
	MOV	A,@R0
	SJMP	RTL_RR
RTL_RP:
	MOVX	A,@R0
RTL_RR:
	MOV	R0,_SP
	XCH	A,@R0
	XCH	A,R0
	POP	_ACC
	RET
RTL_RX:
	MOVX	A,@DPTR
	RET
RTL_RC:
	CLR	A
	MOVC	A,@A+DPTR
	RET

; Writes A to the byte the pointer addresses; A is left as it was.  A
; store into code space does nothing.
_GenericPtrStore:
	JB	_B.0,RTL_SX
	JB	_B.1,RTL_SC
	XCH	A,R0
	PUSH	_ACC
	MOV	A,R0
	MOV	R0,_DPL
	JB	_B.2,RTL_SP
	MOV	@R0,A
	SJMP	RTL_SR
RTL_SP:
	MOVX	@R0,A
RTL_SR:
	MOV	R0,_SP
	XCH	A,@R0
	XCH	A,R0
	POP	_ACC
RTL_SC:
	RET
RTL_SX:
	MOVX	@DPTR,A
	RET
